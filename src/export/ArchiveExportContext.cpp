/*
 * Shapes projectName into a short bundle path under outputDirectory; the static helpers read a
 * project name from XML and format a time, without touching any context fields.
 */
#include "export/ArchiveExportContext.h"

#include "model/Text.h"

#include <QDir>
#include <QLocale>

namespace collatix {

QString ArchiveExportContext::archiveBundleURL() const {
    QString text = projectName;
    // Removal comes before the underscore steps because it can bring spaces together: "A : B"
    // becomes "A  B", then "A__B", then "A_B".
    for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\'), QChar(u'"'), QChar(u'\'')})
        text.remove(c);
    text.replace(u' ', u'_');
    while (text.contains(QLatin1String("__")))
        text.replace(QLatin1String("__"), QLatin1String("_"));
    if (Text::graphemeCount(text) >= 61)
        text = Text::graphemePrefix(text, 60);
    // Runs are collapsed by now, so at most one underscore can end the text.
    if (text.endsWith(u'_'))
        text.chop(1);
    text = Text::graphemePrefix(text, 20);
    return QDir(outputDirectory).filePath(QStringLiteral("archiv_") + text + QStringLiteral(".fcpxmld"));
}

QString ArchiveExportContext::projectNameOf(const pugi::xml_document& document) {
    try {
        const pugi::xpath_node_set found = document.select_nodes("//project");
        if (found.empty())
            return QStringLiteral("Untitled");
        const pugi::xml_node first = found.first().node();
        if (!first || first.type() != pugi::node_element)
            return QStringLiteral("Untitled");
        const pugi::xml_attribute name = first.attribute("name");
        if (!name)
            return QStringLiteral("Untitled");
        // A name attribute that is present but empty gives an empty string, not "Untitled".
        return QString::fromUtf8(name.value());
    } catch (const pugi::xpath_exception&) {
        return QStringLiteral("Untitled");
    }
}

QString ArchiveExportContext::timestamp(const QDateTime& now) {
    return QLocale::system().toString(now.toLocalTime(), QStringLiteral("yyyyMMdd_HHmm"));
}

} // namespace collatix
