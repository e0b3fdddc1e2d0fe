#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace collatix::test {

// Writes content to path, making its folders; false when any of it fails.
inline bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The file's bytes, or "<missing>" when it cannot be read, so a comparison names it.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every path below folder with the hash of its bytes (or "link"/"folder", links not
// followed), sorted, as one text: equal texts mean an untouched tree.
inline QByteArray treeOf(const QString& folder) {
    QStringList lines;
    QDirIterator items(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString path = items.next();
        const QFileInfo info = items.fileInfo();
        QString line = path.mid(folder.size());
        if (info.isSymLink())
            line += " link";
        else if (info.isDir())
            line += " folder";
        else
            line += ' ' + QString::fromLatin1(
                              QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
        lines << line;
    }
    lines.sort();
    return lines.join('\n').toUtf8();
}

} // namespace collatix::test
