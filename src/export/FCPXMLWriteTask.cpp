#include "export/FCPXMLWriteTask.h"

#include "model/AssetMedia.h"
#include "model/XmlWalk.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QDir>
#include <QFileInfo>

namespace collatix {

QString FCPXMLWriteTask::projectSuffix(const QDateTime& now, ExportActionType actionType) {
    return exportStamp(now, ExportStamp::projectSuffix) + u'_' + rawValue(actionType);
}

void FCPXMLWriteTask::renameProject(pugi::xml_document& document, const QString& suffix) {
    // The first project in document order, found without recursion.
    pugi::xml_node project;
    XmlWalk::elements(document, [&project](pugi::xml_node node) {
        if (project)
            return false;
        if (std::string_view(node.name()) == "project") {
            project = node;
            return false;
        }
        return true;
    });
    const pugi::xml_attribute name = project.attribute("name");
    if (!name)
        return;
    FCPXMLIO::setAttribute(project, "name", suffix + u'_' + QString::fromUtf8(name.value()));
}

QCoro::Task<> FCPXMLWriteTask::run(const ExportContext& context) {
    context.log(LogEntryType::info, Language::choose(QStringLiteral("Schreibe neue FCPXML..."),
                                                     QStringLiteral("Writing new FCPXML...")));
    // One reading of the clock, so the project's name and the file's name agree even
    // across a minute boundary.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const QString suffix = projectSuffix(now, context.actionType);
    renameProject(*context.xmlDocument, suffix);

    const QString outputURL = context.outputURL(now);
    const QFileInfo output(outputURL);
    const QString outputFileName = output.fileName();
    const QString folder = output.path();

    if (context.debugMode) {
        context.log(LogEntryType::info, QStringLiteral("DEBUG: outputDir = ") + context.outputDirectory);
        context.log(LogEntryType::info, QStringLiteral("DEBUG: outputFileName = ") + outputFileName);
        context.log(LogEntryType::info, QStringLiteral("DEBUG: fcpxmlOutputURL = ") + outputURL);
        context.log(LogEntryType::info, QStringLiteral("DEBUG: projectSuffix = ") + suffix);
    }

    // Written elsewhere than its source: a relative media location (an archive's ./Media/)
    // is made the absolute one it had from the source document.
    if (!context.sourceURL.isEmpty())
        AssetMedia::anchorRelativeSrcs(AssetMedia::resources(context.xmlDocument->document_element()),
                                       QFileInfo(context.sourceURL).absolutePath());
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        throw Error(QStringLiteral("Ordner konnte nicht angelegt werden: %1").arg(folder));
    FCPXMLIO::save(*context.xmlDocument, outputURL);
    context.log(LogEntryType::success, QStringLiteral("✓ FCPXML gespeichert: ") + outputFileName);
    co_return;
}

} // namespace collatix
