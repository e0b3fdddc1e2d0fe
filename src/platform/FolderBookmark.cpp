/*
 * Turns a folder into a compact JSON token and back, and tells on the way back whether the same
 * directory still stands at the path. Saving and resolving share one lookup of device and inode,
 * so both sides compare like with like. The access check reuses that lookup as a plain test for
 * existence and keeps no state between calls.
 */
#include "platform/FolderBookmark.h"

#include "platform/Error.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <sys/stat.h>

namespace collatix {

namespace {

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
};

// stat follows links, so a link to a folder yields the identity of its target. Any failure of stat
// counts as no folder, a denied lookup as much as a missing item.
std::optional<Identity> folderIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

Error missingFolder(const QString& path) {
    return Error(Language::choose(QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(path),
                                  QStringLiteral("The folder “%1” doesn’t exist.").arg(path)),
                 QStringLiteral("FolderBookmark"), 1);
}

} // namespace

QByteArray FolderBookmark::create(const QString& folder) {
    // Made absolute here because resolve refuses a relative path.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const std::optional<Identity> identity = folderIdentity(path);
    if (!identity)
        throw missingFolder(path);
    // 64-bit numbers as text: a JSON number would lose digits above 2^53.
    const QJsonObject object{{QStringLiteral("path"), path},
                             {QStringLiteral("device"), QString::number(identity->device)},
                             {QStringLiteral("inode"), QString::number(identity->inode)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FolderBookmark::Resolution FolderBookmark::resolve(const QByteArray& data) {
    // Unparsable data gives an empty object, so its fields arrive as empty strings and fail the
    // check below.
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QString path = object.value(QStringLiteral("path")).toString();
    bool deviceOk = false;
    bool inodeOk = false;
    const quint64 device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
    const quint64 inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !deviceOk || !inodeOk)
        throw Error(Language::choose(QStringLiteral("Die Lesezeichendaten sind beschädigt."),
                                     QStringLiteral("The bookmark data is damaged.")),
                    QStringLiteral("FolderBookmark"), 2);
    const std::optional<Identity> identity = folderIdentity(path);
    if (!identity)
        throw missingFolder(path);
    // A replaced folder is reported, not thrown: with inode 100 stored and 240 found, the path
    // comes back with isStale true.
    return Resolution{path, identity->device != device || identity->inode != inode};
}

bool FolderBookmark::startAccessing(const QString& folder) {
    return folderIdentity(folder).has_value();
}

void FolderBookmark::stopAccessing(const QString&) {}

} // namespace collatix
