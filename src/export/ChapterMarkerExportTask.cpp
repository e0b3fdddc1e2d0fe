/*
 * Collects the chapter markers of the run's document and, when descriptions are included, the
 * title texts and descriptions of the context, and passes them to DescriptionTextFiles, which
 * composes and writes the text files. A run that finds nothing to write logs that and ends without
 * touching a file. Otherwise the base path is worked out, the files are written and their names
 * logged. The task keeps no state between runs, and debug mode only adds log lines.
 */
#include "export/ChapterMarkerExportTask.h"

#include "export/ChapterMarker.h"
#include "export/DescriptionTextFiles.h"
#include "model/Text.h"

#include <algorithm>

namespace collatix {

namespace {

// Trims just as the writer trims header and footer, so a text is blank here exactly when the
// writer would leave its block out.
bool isBlank(const QString& text) {
    return Text::trimmedWhitespaceAndNewlines(text).isEmpty();
}

} // namespace

QCoro::Task<> ChapterMarkerExportTask::run(const ExportContext& context) {
    const bool debug = context.debugMode;
    const auto info = [&](const QString& message) { context.log(LogEntryType::info, message); };

    info(QStringLiteral("Lese Kapitelmarker..."));
    if (debug)
        info(m_includeDescriptions ? QStringLiteral("DEBUG: Modus = Kapitel + Videobeschreibungen kombiniert")
                                   : QStringLiteral("DEBUG: Modus = Nur Kapitel (ohne Videobeschreibungen)"));

    // A run without a document counts as one without markers; the test also keeps the null
    // reference from being dereferenced.
    const std::vector<ChapterMarker> markers =
        context.xmlDocument ? ChapterMarker::extractChapterMarkers(*context.xmlDocument)
                            : std::vector<ChapterMarker>();
    // Signed, so it compares and subtracts as a plain number: with 5 markers the preview shows
    // three and reports 2 more.
    const auto n = qsizetype(markers.size());
    if (debug) {
        info(QStringLiteral("DEBUG: %1 Kapitelmarker gefunden").arg(n));
        for (std::size_t i = 0; i < std::min<std::size_t>(markers.size(), 3); ++i)
            info(QStringLiteral("  → ") + DescriptionTextFiles::chapterTime(markers[i].offset) +
                 QStringLiteral(" - ") + markers[i].name);
        if (n > 3)
            info(QStringLiteral("  → ... und %1 weitere").arg(n - 3));
    }

    // Left empty in chapters-only mode. The writer tells the modes apart by the length of this
    // list, not by its texts: no entries means file 1 alone, two entries mean both files, even if
    // a description is blank.
    QStringList descriptions;
    QString header1, header2;
    if (m_includeDescriptions) {
        descriptions = {context.youtubeDescription1, context.youtubeDescription2};
        header1 = context.notrix1Text;
        header2 = context.notrix2Text;
        if (debug) {
            // Only the opening quote stands here; previewQuoted adds the closing one.
            info(QStringLiteral("DEBUG: Beschreibung 1 = '") +
                 DescriptionTextFiles::previewQuoted(context.youtubeDescription1));
            info(QStringLiteral("DEBUG: Beschreibung 2 = '") +
                 DescriptionTextFiles::previewQuoted(context.youtubeDescription2));
        }
    }

    const bool hasTitles = !isBlank(header1) || !isBlank(header2);
    const bool hasDescriptions = std::any_of(descriptions.begin(), descriptions.end(),
                                             [](const QString& text) { return !isBlank(text); });
    // In chapters-only mode both flags are false, so missing markers alone end the run. Otherwise
    // one non-blank text is enough to go on.
    if (markers.empty() && !hasTitles && !hasDescriptions) {
        info(QStringLiteral("  (Keine Kapitelmarker, NOTRIX-Texte oder Beschreibungen gefunden)"));
        // The only coroutine keyword in this body: without it run would be a plain function that
        // returns no task.
        co_return;
    }

    // Taken once for both files, because the name can contain the current minute.
    const QString base = DescriptionTextFiles::basePath(context);
    if (debug) {
        info(QStringLiteral("DEBUG: Export-Inhalt:"));
        info(QStringLiteral("  → Kapitel: ") +
             (n > 0 ? QStringLiteral("✅ (%1)").arg(n) : QStringLiteral("❌")));
        info(QStringLiteral("  → NOTRIX: ") + (hasTitles ? QStringLiteral("✅") : QStringLiteral("❌")));
        info(QStringLiteral("  → Beschreibungen: ") +
             (hasDescriptions ? QStringLiteral("✅") : QStringLiteral("❌")));
        info(QStringLiteral("DEBUG: Export Base-URL = ") + base);
    }

    // A write error leaves run here, so the success lines below are logged only after every file
    // is written.
    const QStringList written =
        DescriptionTextFiles::writeYouTubeTextFiles(header1, header2, markers, descriptions, base);

    if (m_includeDescriptions) {
        context.log(LogEntryType::success,
                    QStringLiteral("✓ %1 Kapitel + Videobeschreibungen exportiert: ").arg(n) +
                        DescriptionTextFiles::joinedFileNames(written));
        info(QStringLiteral("  Format: NOTRIX → Kapitel → Videobeschreibung"));
    } else {
        context.log(LogEntryType::success, QStringLiteral("✓ %1 Kapitel exportiert: ").arg(n) +
                                               DescriptionTextFiles::joinedFileNames(written));
        info(QStringLiteral("  Format: NOTRIX → Kapitel"));
    }
    if (debug)
        for (const QString& path : written)
            info(QStringLiteral("  → ") + path);
}

} // namespace collatix
