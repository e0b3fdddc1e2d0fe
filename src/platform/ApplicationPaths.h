#pragma once

#include <QString>
#include <optional>

namespace collatix {

// Where the application's own files are: the folder of its executable and the
// resources shipped with it (the "resources" folder beside the executable, where the
// build places ffmpeg and ffprobe). Tests and benchmarks, which run from other folders,
// set both here.
struct ApplicationPaths {
    // The folder of the running executable; none without an application object.
    static std::optional<QString> executableFolder();
    static std::optional<QString> resourcesFolder();
    // The path of a resource when the resources list an entry of that name (a link
    // counts, whether or not its target exists).
    static std::optional<QString> resource(const QString& name);

    // std::nullopt returns to the real folder; an empty text means "not known".
    static void setExecutableFolderOverride(std::optional<QString> folder);
    static void setResourcesFolderOverride(std::optional<QString> folder);
};

} // namespace collatix
