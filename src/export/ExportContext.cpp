/*
 * Derives a run's output name from the original file's name and the action type, then places it in
 * the output folder.
 */
#include "export/ExportContext.h"

#include "model/Text.h"

#include <QDir>

namespace collatix {

std::pair<QString, QString> ExportContext::splitExtension(const QString& name) {
    // The last dot decides: "a.b.fcpxml" gives "a.b" and "fcpxml".
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

QString ExportContext::outputFileName(const QDateTime& now) const {
    const auto [base, extension] = splitExtension(originalFileName);
    const QString cut = Text::graphemePrefix(base, 15);
    // A YouTube name carries no stamp, so now does not affect it.
    if (actionType == ExportActionType::youtube)
        return shortWord(actionType) + u'_' + cut + QStringLiteral(".txt");
    return exportStamp(now, ExportStamp::fileName) + u'_' + shortWord(actionType) + u'_' + cut + u'.' +
           extension;
}

QString ExportContext::outputURL(const QDateTime& now) const {
    const QString name = outputFileName(now);
    const QDir folder(outputDirectory);
    // For a bundle, the generated name becomes a folder; "FCPXMLD" counts too.
    if (splitExtension(originalFileName).second.toLower() == QLatin1String("fcpxmld"))
        return QDir(folder.filePath(name)).filePath(QStringLiteral("Info.fcpxml"));
    return folder.filePath(name);
}

} // namespace collatix
