#include "export/RoleEffectExportTask.h"

#include "export/FCPXMLEffectInjector.h"

namespace collatix {

QCoro::Task<> RoleEffectExportTask::run(const ExportContext& context) {
    if (context.roleEffectMappings.empty()) {
        if (context.debugMode)
            context.log(LogEntryType::info,
                        QStringLiteral("DEBUG: Effekt-Export übersprungen (keine Effekte zugewiesen)"));
        co_return;
    }
    context.log(LogEntryType::info, QStringLiteral("Injiziere Effekte..."));
    RoleEffectMapping mapping;
    mapping.mappings = context.roleEffectMappings;
    FCPXMLEffectInjector injector(context.xmlDocument, mapping);
    const FCPXMLEffectInjector::InjectionStats stats = injector.inject();
    context.log(LogEntryType::success, QStringLiteral("✓ %1 Effekt(e) hinzugefügt, %2 Clip(s) modifiziert")
                                           .arg(stats.effectsAdded)
                                           .arg(stats.clipsModified));
}

} // namespace collatix
