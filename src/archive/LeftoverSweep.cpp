/*
 * Deletes by name what earlier runs left: temporary entries in a bundle and its Media folder, and
 * lock files nobody holds. Only direct entries are examined. Temporary entries are judged by name
 * alone, so no other run may be writing into the bundle meanwhile.
 */
#include "archive/LeftoverSweep.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/FileTree.h"

#include <QDir>

namespace collatix::LeftoverSweep {

QStringList removeLeftovers(const QString& bundle) {
    QStringList removed;
    for (const QString& folder : {bundle, QDir(bundle).filePath(QStringLiteral("Media"))}) {
        const QDir dir(folder);
        // The list is complete before the first removal. QDir::System is needed to list broken
        // links.
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!AtomicFile::isTemporaryName(name))
                continue;
            try {
                FileTree::remove(dir.filePath(name));
                removed << name;
            } catch (const Error&) {
                // What cannot be removed stays; it is no file the archive refers to.
            }
        }
    }
    return removed;
}

QStringList removeUnheldLocks(const QString& outputFolder) {
    QStringList removed;
    // QDir treats an empty path as the current directory, which would then be swept.
    if (outputFolder.isEmpty())
        return removed;
    const QDir folder(outputFolder);
    for (const QString& name :
         folder.entryList({QStringLiteral(".*.fcpxmld.lock")}, QDir::Files | QDir::Hidden | QDir::System))
        if (FileLock::removeIfUnheld(folder.filePath(name)))
            removed << name;
    return removed;
}

} // namespace collatix::LeftoverSweep
