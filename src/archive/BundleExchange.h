#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace collatix {

// How a new archive takes the place of the one standing at the bundle's name: it is
// built whole in a hidden folder beside it (same file system), synced, and exchanged with
// the standing one in one step; the old one is removed only then. Two renames stand in
// where the file system cannot exchange, and a starting run completes or undoes an
// exchange that a kill cut short. Every call is made under the bundle's lock, which
// makes its hidden folders this run's own.
struct BundleExchange {
    // ".<bundle>.collatix-new": where the run builds its archive.
    static QString buildPath(const QString& bundle);
    // ".<bundle>.collatix-old": the standing archive between the two renames.
    static QString replacedPath(const QString& bundle);
    // True for a name buildPath or replacedPath makes.
    static bool isHiddenName(const QString& name);

    // Syncs every file and folder of the build, then puts it at the bundle's name: a
    // rename where nothing stands, else the exchange, and the old archive is removed.
    // A step that fails once the new archive stands is returned, not thrown; a throw
    // says what the name holds then (the old archive, or where it lies). The lines of a
    // recovery go to note.
    static std::optional<QString> putInPlace(const QString& build, const QString& bundle,
                                             const std::function<void(const QString&)>& note);
    // Syncs every file and folder below root (links as they are); the item and the
    // reason when one fails.
    static std::optional<QString> syncTree(const QString& root);

    // After a kill between the two renames the name is empty: puts the complete build
    // there (or the old archive back, when the build is not complete) and returns the
    // lines that say so. Only a real folder of the output folder's device is moved;
    // anything else at a hidden name is removed as a name (or set aside), never moved
    // onto the bundle's name. Throws Error when the old archive cannot go back.
    static QStringList recover(const QString& bundle);
    // Removes the hidden folders of the bundle that an interrupted run left; their names.
    // An old archive that nothing has replaced stays for recover.
    static QStringList removeHidden(const QString& bundle);

    // The renameat2/renamex_np step alone: false with errno set when it fails.
    static bool exchange(const QString& a, const QString& b);
};

} // namespace collatix
