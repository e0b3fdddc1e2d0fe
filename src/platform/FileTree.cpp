#include "platform/FileTree.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace collatix {

namespace {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

[[noreturn]] void fail(const QString& text, const QString& path, const QString& domain, int code) {
    throw PlatformError(text + QStringLiteral(": ") + path, domain, code,
                        {{PlatformError::filePathKey, path}});
}

QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

void copyLink(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlink(from.constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        fail(QStringLiteral("Verknüpfung konnte nicht gelesen werden (") + systemText(errno) + u')', source,
             QStringLiteral("POSIX"), errno);
    text.truncate(length);
    if (::symlink(text.constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("Verknüpfung konnte nicht angelegt werden (") + systemText(errno) + u')', target,
             QStringLiteral("POSIX"), errno);
}

void copyItem(const QString& source, const QString& target) {
    const QFileInfo info(source);
    if (info.isSymLink()) {
        copyLink(source, target);
        return;
    }
    if (!info.exists())
        fail(QStringLiteral("Objekt zum Kopieren nicht gefunden"), source, QStringLiteral("QFile"),
             int(QFile::OpenError));
    if (info.isDir()) {
        if (!QDir().mkdir(target))
            fail(QStringLiteral("Ordner konnte nicht angelegt werden"), target, QStringLiteral("QDir"), 0);
        for (const QFileInfo& entry : QDir(source).entryInfoList(everyEntry))
            copyItem(entry.filePath(), QDir(target).filePath(entry.fileName()));
        // Set last, so a folder without write permission still receives its contents.
        QFile::setPermissions(target, info.permissions());
        return;
    }
    if (!info.isFile())
        fail(QStringLiteral("Kein kopierbares Objekt (weder Datei, Ordner noch Verknüpfung)"), source,
             QStringLiteral("QFile"), int(QFile::CopyError));
    QFile file(source);
    if (!file.copy(target))
        fail(QStringLiteral("Datei konnte nicht kopiert werden (") + file.errorString() +
                 QStringLiteral(") nach ") + target,
             source, QStringLiteral("QFile"), int(file.error()));
}

} // namespace

bool FileTree::exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void FileTree::remove(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        for (const QFileInfo& entry : QDir(path).entryInfoList(everyEntry))
            remove(entry.filePath());
        if (!QDir().rmdir(path))
            fail(QStringLiteral("Ordner konnte nicht gelöscht werden"), path, QStringLiteral("QDir"), 0);
        return;
    }
    QFile file(path);
    if (!file.remove())
        fail(QStringLiteral("Datei konnte nicht gelöscht werden (") + file.errorString() + u')', path,
             QStringLiteral("QFile"), int(file.error()));
}

void FileTree::copy(const QString& source, const QString& target) {
    if (exists(target))
        fail(QStringLiteral("Ziel existiert bereits"), target, QStringLiteral("QFile"),
             int(QFile::CopyError));
    try {
        copyItem(source, target);
    } catch (const Error&) {
        // A copy cut short is no copy: nothing half-made stays at the target.
        if (exists(target)) {
            try {
                remove(target);
            } catch (const Error&) {
                // The copy's own error is the one to report.
            }
        }
        throw;
    }
}

} // namespace collatix
