#include "export/DescriptionTextFiles.h"

#include "platform/Error.h"
#include "model/Text.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace collatix {

namespace {

// "%02d": at least two characters, zero-padded; a minus sign counts toward the width.
QString twoDigits(std::int64_t value) {
    QString text = QString::number(value);
    if (text.size() < 2)
        text.prepend(u'0');
    return text;
}

// Whole seconds truncated toward zero, through double as the chapter lines count them.
// A value too large for a 64-bit integer as a double takes its exact quotient instead.
std::int64_t wholeSeconds(const Fraction& time) {
    const double seconds = time.seconds();
    if (seconds < 9223372036854775808.0 && seconds >= -9223372036854775808.0)
        return std::int64_t(seconds);
    return time.numerator() / time.denominator();
}

} // namespace

QString DescriptionTextFiles::chapterTime(const Fraction& time) {
    const std::int64_t s = wholeSeconds(time);
    return twoDigits(s / 3600) + u':' + twoDigits(s % 3600 / 60) + u':' + twoDigits(s % 60);
}

QString DescriptionTextFiles::chapterLine(const ChapterMarker& marker) {
    return chapterTime(marker.offset) + u' ' + marker.name;
}

void DescriptionTextFiles::writeChapterTextFile(const QString& header,
                                                const std::vector<ChapterMarker>& markers,
                                                const QString& footer, const QString& path) {
    QString text = Text::trimmedWhitespaceAndNewlines(header);
    if (!markers.empty()) {
        QStringList lines;
        for (const ChapterMarker& marker : markers)
            lines << chapterLine(marker);
        if (!text.isEmpty())
            text += QLatin1String("\n\n");
        text += lines.join(u'\n');
    }
    const QString trimmedFooter = Text::trimmedWhitespaceAndNewlines(footer);
    if (!trimmedFooter.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1String("\n\n");
        text += trimmedFooter;
    }

    // Written beside the target and renamed over its name (a link there is replaced, not
    // written through): a reader sees the old file or the whole new one. toUtf8 writes no
    // byte order mark.
    const QByteArray bytes = text.toUtf8();
    if (const std::optional<QString> failure = AtomicFile::write(path, bytes))
        throw Error(QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, *failure));
}

QString DescriptionTextFiles::filePath(const QString& base, int n) {
    const QFileInfo info(base);
    const QString stem = ExportContext::splitExtension(info.fileName()).first;
    const QString name = stem + (n == 1 ? QLatin1String(".YT1.txt") : QLatin1String(".YT2.txt"));
    return base.left(base.size() - info.fileName().size()) + name;
}

QStringList DescriptionTextFiles::writeYouTubeTextFiles(const QString& header1, const QString& header2,
                                                        const std::vector<ChapterMarker>& markers,
                                                        const QStringList& descriptions,
                                                        const QString& base) {
    const QString file1 = filePath(base, 1);
    if (descriptions.isEmpty()) {
        if (markers.empty())
            return {};
        writeChapterTextFile(header1, markers, QString(), file1);
        return {file1};
    }
    writeChapterTextFile(header1, markers, descriptions[0], file1);
    if (descriptions.size() == 1)
        return {file1};
    const QString file2 = filePath(base, 2);
    writeChapterTextFile(header2, markers, descriptions[1], file2);
    return {file1, file2};
}

QString DescriptionTextFiles::basePath(const ExportContext& context) {
    const QString name = ExportContext::splitExtension(context.outputFileName()).first;
    return QDir(context.outputDirectory).filePath(name);
}

QString DescriptionTextFiles::previewQuoted(const QString& description) {
    QString text = Text::graphemePrefix(description, 50) + u'\'';
    if (Text::graphemeCount(description) > 50)
        text += QLatin1String("...");
    return text;
}

QString DescriptionTextFiles::joinedFileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names.join(QLatin1String(" & "));
}

} // namespace collatix
