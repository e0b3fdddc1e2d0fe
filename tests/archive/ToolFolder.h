#pragma once

#include "TestMedia.h"
#include "platform/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace collatix::test {

// Points the application's tool lookup at one folder while it lives: the build's real
// ffmpeg and ffprobe, or a fresh folder of scripts standing in for them. The location of
// the executable counts as unknown meanwhile, so only that folder is searched.
class ToolFolder {
public:
    enum class Kind { real, scripted };

    explicit ToolFolder(Kind kind = Kind::real) {
        m_path = kind == Kind::real ? TestMedia::resourcesDir() : m_dir.path();
        ApplicationPaths::setExecutableFolderOverride(QString());
        ApplicationPaths::setResourcesFolderOverride(m_path);
    }
    ~ToolFolder() {
        ApplicationPaths::setExecutableFolderOverride(std::nullopt);
        ApplicationPaths::setResourcesFolderOverride(std::nullopt);
    }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    QString path() const { return m_path; }

    // An executable shell script named name; body follows the "#!/bin/sh" line. $FFMPEG
    // and $FFPROBE in it name the real tools.
    bool addScript(const QString& name, const QString& body) const {
        QFile file(QDir(m_path).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QString text = QStringLiteral("#!/bin/sh\nFFMPEG='%1'\nFFPROBE='%2'\n%3\n")
                                 .arg(TestMedia::ffmpeg(), TestMedia::ffprobe(), body);
        file.write(text.toUtf8());
        file.close();
        return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace collatix::test
