/*
 * Builds the program and arguments of a copy but does not run them. The flavour is a parameter, so
 * either form can be built on any system.
 */
#include "platform/CopyCommand.h"

namespace collatix {

CopyCommand::Flavour CopyCommand::currentFlavour() {
#if defined(Q_OS_MACOS) || defined(__APPLE__)
    return Flavour::macOS;
#else
    return Flavour::gnu;
#endif
}

namespace {

QStringList attributeFreeCopy(CopyCommand::Flavour flavour, const QString& source, const QString& target) {
    if (flavour == CopyCommand::Flavour::macOS)
        return {QStringLiteral("-X"), source, target};
    return {QStringLiteral("--no-preserve=xattr"), QStringLiteral("--"), source, target};
}

} // namespace

CopyCommand CopyCommand::file(const QString& source, const QString& target, Flavour flavour) {
    return {QStringLiteral("/bin/cp"), attributeFreeCopy(flavour, source, target)};
}

CopyCommand CopyCommand::folder(const QString& source, const QString& target, Flavour flavour) {
    // -R goes first, because GNU cp reads everything after "--" as a path.
    return {QStringLiteral("/bin/cp"),
            QStringList{QStringLiteral("-R")} + attributeFreeCopy(flavour, source, target)};
}

} // namespace collatix
