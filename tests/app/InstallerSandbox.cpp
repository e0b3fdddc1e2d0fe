/*
 * Gives an installer test its own folders and builds the archives it installs. The constructor
 * points HOME, TMPDIR and the resources override below one temporary root; the destructor restores
 * the variables and sets the override to the test media's folder. These settings hold for the
 * whole process, so sandboxes should not overlap. A test fills resources() first, runs the
 * installer, then looks at home() and leftInTemporary().
 */
#include "InstallerSandbox.h"

#include "TestMedia.h"
#include "platform/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace collatix::test {

InstallerSandbox::InstallerSandbox() {
    if (!m_root.isValid())
        return;
    const QDir root(m_root.path());
    m_valid = root.mkpath(QStringLiteral("home")) && root.mkpath(QStringLiteral("tmp")) &&
              root.mkpath(QStringLiteral("resources")) && root.mkpath(QStringLiteral("sources"));
    m_home = qgetenv("HOME");
    // qgetenv() returns an empty array for an unset variable as well as for an empty one; the flag
    // tells the destructor whether to set TMPDIR or remove it.
    m_hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    m_tmpdir = qgetenv("TMPDIR");
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("TMPDIR", QFile::encodeName(temporary()));
    ApplicationPaths::setResourcesFolderOverride(resources());
}

InstallerSandbox::~InstallerSandbox() {
    qputenv("HOME", m_home);
    if (m_hadTmpdir)
        qputenv("TMPDIR", m_tmpdir);
    else
        qunsetenv("TMPDIR");
    ApplicationPaths::setResourcesFolderOverride(TestMedia::resourcesDir());
}

QString InstallerSandbox::home() const {
    return QDir(m_root.path()).filePath(QStringLiteral("home"));
}

QString InstallerSandbox::temporary() const {
    return QDir(m_root.path()).filePath(QStringLiteral("tmp"));
}

QString InstallerSandbox::resources() const {
    return QDir(m_root.path()).filePath(QStringLiteral("resources"));
}

QString InstallerSandbox::homeFolder(const QString& relative) const {
    const QString path = QDir(home()).filePath(relative);
    QDir().mkpath(path);
    return path;
}

bool InstallerSandbox::useBuiltArchive(const QString& name) const {
    return QFile::copy(QDir(TestMedia::resourcesDir()).filePath(name), QDir(resources()).filePath(name));
}

bool InstallerSandbox::makeArchive(const QString& name, const QMap<QString, QByteArray>& files) const {
    // A fresh folder for each call, so a link or file from an earlier archive is not in the way.
    const QString folder = QDir(QDir(m_root.path()).filePath(QStringLiteral("sources")))
                               .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QStringList entries;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        if (it.value().startsWith("->")) {
            // The text after the arrow becomes the link's target as written, so "->../x" points to
            // ../x even if nothing exists there.
            if (!QFile::link(QString::fromUtf8(it.value().mid(2)), path))
                return false;
        } else if (!write(path, it.value())) {
            return false;
        }
        entries << it.key();
    }
    QProcess zip;
    // Entries are named relative to this folder, which keeps the temporary path out of the
    // archive. The -y option stores links as links instead of the files they point to.
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"),
              QStringList{QStringLiteral("-q"), QStringLiteral("-y"), QDir(resources()).filePath(name)} +
                  entries);
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

bool InstallerSandbox::writeResource(const QString& name, const QByteArray& content) const {
    return write(QDir(resources()).filePath(name), content);
}

QStringList InstallerSandbox::leftInTemporary() const {
    // System adds links whose target is missing, which would otherwise go unlisted.
    return QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool InstallerSandbox::write(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A short write counts as a failure, and flush() reports errors that buffering could hide
    // until the file closes.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

QByteArray InstallerSandbox::read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace collatix::test
