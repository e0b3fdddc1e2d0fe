/*
 * Hands the two stored YouTube descriptions and both title texts to the shared description writer
 * and logs the files it reports back. Debug mode adds previews and the base path before writing
 * and one line for each written path afterwards.
 */
#include "export/VideoDescriptionExportTask.h"

#include "export/DescriptionTextFiles.h"

namespace collatix {

QCoro::Task<> VideoDescriptionExportTask::run(const ExportContext& context) {
    const bool debug = context.debugMode;
    const auto info = [&](const QString& message) { context.log(LogEntryType::info, message); };

    const QStringList descriptions = {context.youtubeDescription1, context.youtubeDescription2};
    const QString base = DescriptionTextFiles::basePath(context);
    if (debug) {
        info(QStringLiteral("DEBUG: Beschreibung 1 = '") +
             DescriptionTextFiles::previewQuoted(context.youtubeDescription1));
        info(QStringLiteral("DEBUG: Beschreibung 2 = '") +
             DescriptionTextFiles::previewQuoted(context.youtubeDescription2));
        info(QStringLiteral("DEBUG: Export Base-URL = ") + base);
    }

    // The empty braces stand for the chapters, which this task leaves out. An exception here skips
    // the success message below.
    const QStringList written = DescriptionTextFiles::writeYouTubeTextFiles(
        context.notrix1Text, context.notrix2Text, {}, descriptions, base);

    context.log(LogEntryType::success, QStringLiteral("✓ Videobeschreibungen exportiert: ") +
                                           DescriptionTextFiles::joinedFileNames(written));
    if (debug)
        for (const QString& path : written)
            info(QStringLiteral("  → ") + path);
    // Nothing is awaited, so this statement alone makes the function a coroutine.
    co_return;
}

} // namespace collatix
