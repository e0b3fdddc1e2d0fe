/*
 * Finds the application's folder and the resources beside it, letting an override win over the
 * real place. Both overrides are process-wide and read anew on each call, so a change takes effect
 * at once. With only the executable override set, the resources folder follows it, as it is
 * derived from executableFolder.
 */
#include "platform/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace collatix {

namespace {

std::optional<QString>& executableOverride() {
    static std::optional<QString> folder;
    return folder;
}

std::optional<QString>& resourcesOverride() {
    static std::optional<QString> folder;
    return folder;
}

std::optional<QString> known(const QString& folder) {
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace

std::optional<QString> ApplicationPaths::executableFolder() {
    // The optional tells whether an override is set, its text whether the folder is known.
    if (executableOverride())
        return known(*executableOverride());
    if (!QCoreApplication::instance())
        return std::nullopt;
    return known(QCoreApplication::applicationDirPath());
}

std::optional<QString> ApplicationPaths::resourcesFolder() {
    if (resourcesOverride())
        return known(*resourcesOverride());
    const auto executable = executableFolder();
    if (!executable)
        return std::nullopt;
    return QDir(*executable).filePath(QStringLiteral("resources"));
}

std::optional<QString> ApplicationPaths::resource(const QString& name) {
    const auto folder = resourcesFolder();
    if (!folder)
        return std::nullopt;
    const QString path = QDir(*folder).filePath(name);
    const QFileInfo info(path);
    // exists() follows a link, so a link to nothing needs the second test.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return path;
}

void ApplicationPaths::setExecutableFolderOverride(std::optional<QString> folder) {
    executableOverride() = std::move(folder);
}

void ApplicationPaths::setResourcesFolderOverride(std::optional<QString> folder) {
    resourcesOverride() = std::move(folder);
}

} // namespace collatix
