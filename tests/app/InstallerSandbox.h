#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace collatix::test {

// A home folder, a temporary directory (HOME and TMPDIR) and a resources folder of
// their own for one installer test; the real ones come back when it ends.
class InstallerSandbox {
public:
    InstallerSandbox();
    ~InstallerSandbox();
    InstallerSandbox(const InstallerSandbox&) = delete;
    InstallerSandbox& operator=(const InstallerSandbox&) = delete;

    bool isValid() const { return m_valid; }
    QString home() const;
    QString temporary() const;
    QString resources() const;
    // A path below the home folder, its folder created.
    QString homeFolder(const QString& relative) const;

    // Puts the archive the build made into the resources folder.
    bool useBuiltArchive(const QString& name) const;
    // An archive in the resources folder made with zip from these files (relative
    // path → content; "->target" as content makes a link).
    bool makeArchive(const QString& name, const QMap<QString, QByteArray>& files) const;
    bool writeResource(const QString& name, const QByteArray& content) const;

    // Everything left in the temporary directory.
    QStringList leftInTemporary() const;

    static bool write(const QString& path, const QByteArray& content);
    static QByteArray read(const QString& path);

private:
    QTemporaryDir m_root;
    QByteArray m_home;
    QByteArray m_tmpdir;
    bool m_hadTmpdir = false;
    bool m_valid = false;
};

} // namespace collatix::test
