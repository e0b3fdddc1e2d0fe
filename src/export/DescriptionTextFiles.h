#pragma once

#include "export/ChapterMarker.h"
#include "export/ExportContext.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace collatix {

// The text files of a video description: header, chapter lines and footer, each
// block trimmed, blocks separated by one empty line, UTF-8 without byte order mark.
struct DescriptionTextFiles {
    // Composes one file and writes it atomically, also when it is empty. Throws
    // collatix::Error when the file cannot be written.
    static void writeChapterTextFile(const QString& header, const std::vector<ChapterMarker>& markers,
                                     const QString& footer, const QString& path);

    // Writes <base>.YT1.txt and, with a second description, <base>.YT2.txt (the base
    // loses its own last extension first). Without descriptions file 1 holds the
    // chapters alone, and nothing is written without markers. Returns the paths
    // written, in order; throws the first write error (an earlier file stays).
    static QStringList writeYouTubeTextFiles(const QString& header1, const QString& header2,
                                             const std::vector<ChapterMarker>& markers,
                                             const QStringList& descriptions, const QString& base);

    // "HH:MM:SS name" for one marker, and its "HH:MM:SS" alone: whole seconds
    // truncated toward zero, each part "%02d" with its own sign, hours uncapped.
    static QString chapterLine(const ChapterMarker& marker);
    static QString chapterTime(const Fraction& time);
    // The path of file n (1 or 2) for a base.
    static QString filePath(const QString& base, int n);
    // A run's base: the output folder joined with its output name less ".txt".
    static QString basePath(const ExportContext& context);
    // A description for the log: its first 50 characters as the user sees them, then
    // "'" and "..." when it is longer.
    static QString previewQuoted(const QString& description);
    // The file names of written paths, joined with " & ".
    static QString joinedFileNames(const QStringList& paths);
};

} // namespace collatix
