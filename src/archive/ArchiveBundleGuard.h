#pragma once

#include "archive/MediumIdentity.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace collatix {

struct ArchiveExportContext;

// What keeps an archive run from harming what it does not own: one run per bundle, a
// bundle and Media folder that are real folders, sources told apart from targets by
// device and inode, and the leftovers of an interrupted run cleared away.
struct ArchiveBundleGuard {
    // The lock file beside the bundle in the output folder: ".<bundle name>.lock".
    static QString lockPath(const ArchiveExportContext& context);
    // Takes the bundle's lock for the rest of the run (the run's registry keeps it); a
    // lock the registry holds already is kept. Throws Error when another run holds it,
    // or when the lock file can be neither made nor replaced; a lock file no running
    // process holds is taken whatever it contains. Makes the output folder first when it
    // is missing (it holds the lock file).
    static void lock(const ArchiveExportContext& context);
    // Throws Error when something other than a real folder (a link, a file) stands at
    // the bundle's name or at its Media folder's name.
    static void requireRealFolders(const QString& bundle);

    // Picks the bundle the run writes, fixes it in the context and locks it: the
    // archive's own name, unless another project's archive stands there; then the first name
    // "<name>_<n>.fcpxmld" (n = 2, 3, ...) that is free or holds this project's archive.
    // Completes or undoes an interrupted exchange at each name first. Throws Error.
    static void chooseBundle(ArchiveExportContext& context);
    // Makes the run's hidden build and names in it the project it is for, so a run of
    // another project sees the name taken while the first archive there is being built.
    static void markBuild(const ArchiveExportContext& context);
    // Removes that name once the build's Info.fcpxml says which project it is.
    static void unmarkBuild(const QString& build);
    // At the program's start: completes or undoes every exchange in the output folder
    // that a kill cut short, and removes the hidden archives of killed runs, each under
    // its bundle's lock (a bundle a running program holds is left alone). The lines
    // that say so.
    static QStringList recoverInterruptedRuns(const QString& outputFolder);

    // Device and inode of what a path names, links followed; none when nothing is there.
    using Identity = std::pair<dev_t, ino_t>;
    static std::optional<Identity> identity(const QByteArray& path);
    static std::optional<Identity> identity(const QString& path);
    // The same of the name itself: a link at the end of the path is not followed.
    static std::optional<Identity> identityOfName(const QString& path);
    static std::optional<Identity> identityOfName(const QByteArray& path);
};

} // namespace collatix
