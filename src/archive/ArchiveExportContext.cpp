/*
 * Derives the names of an archive run: the bundle path from the context's project name and output
 * folder, the project name from the document, the stamp from the time passed in.
 */
#include "archive/ArchiveExportContext.h"

#include "model/Text.h"

#include <QDir>

namespace collatix {

QString ArchiveExportContext::archiveBundleURL() const {
    if (fixedArchiveBundleURL)
        return *fixedArchiveBundleURL;
    // One pass: the marks go, blanks become "_", and a run of "_" (of either origin)
    // becomes one. Repeated replacing was quadratic on a long name.
    QString text;
    text.reserve(projectName.size());
    for (const QChar c : projectName) {
        if (c == u':' || c == u'/' || c == u'\\' || c == u'"' || c == u'\'')
            continue;
        const QChar out = c == u' ' ? QChar(u'_') : c;
        // Looks at the output, not the input, so blanks around a dropped mark merge too: "A / B:
        // C" becomes "A_B_C".
        if (out == u'_' && text.endsWith(u'_'))
            continue;
        text += out;
    }
    if (Text::graphemeCount(text) >= 61)
        text = Text::graphemePrefix(text, 60);
    // Runs are already merged, so at most one "_" can end the text.
    if (text.endsWith(u'_'))
        text.chop(1);
    // Projects whose cleaned names agree in these 20 graphemes share one bundle path.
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
        // An empty name attribute gives an empty string, not "Untitled".
        return QString::fromUtf8(name.value());
    } catch (const pugi::xpath_exception&) {
        return QStringLiteral("Untitled");
    }
}

QString ArchiveExportContext::timestamp(const QDateTime& now) {
    return exportStamp(now, ExportStamp::archive);
}

} // namespace collatix
