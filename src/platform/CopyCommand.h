#pragma once

#include <QString>
#include <QStringList>

namespace collatix {

// The system copy command that leaves extended attributes behind. On macOS "/bin/cp -X";
// GNU cp has no -X, so Linux drops them with --no-preserve=xattr, and "--" keeps a path
// from being read as an option.
struct CopyCommand {
    enum class Flavour { macOS, gnu };

    QString program;
    QStringList arguments;

    static Flavour currentFlavour();
    // One file.
    static CopyCommand file(const QString& source, const QString& target, Flavour flavour = currentFlavour());
    // A folder and everything in it (-R).
    static CopyCommand folder(const QString& source, const QString& target,
                              Flavour flavour = currentFlavour());
};

} // namespace collatix
