/*
 * Runs the effect injector on the context's document and reports the outcome. Afterwards it
 * compares the assigned roles with those the injector lists as processed, so an assignment without
 * effect shows up as a warning for its role and in one combined note.
 */
#include "export/RoleEffectExportTask.h"

#include "export/FCPXMLEffectInjector.h"

#include <QStringList>

namespace collatix {

QCoro::Task<> RoleEffectExportTask::run(const ExportContext& context) {
    // Returning here means the injector is never built, so a document without a root or resources
    // raises no error when nothing is assigned.
    if (context.roleEffectMappings.empty()) {
        if (context.debugMode)
            context.log(LogEntryType::info,
                        QStringLiteral("DEBUG: Effekt-Export übersprungen (keine Effekte zugewiesen)"));
        co_return;
    }
    context.log(LogEntryType::info, QStringLiteral("Injiziere Effekte..."));
    RoleEffectMapping mapping;
    mapping.mappings = context.roleEffectMappings;
    // The injector edits this document in place, so a task that later saves the context's document
    // writes the effects too.
    FCPXMLEffectInjector injector(context.xmlDocument, mapping);
    const FCPXMLEffectInjector::InjectionStats stats = injector.inject();
    context.log(LogEntryType::success, QStringLiteral("✓ %1 Effekt(e) hinzugefügt, %2 Clip(s) modifiziert")
                                           .arg(stats.effectsAdded)
                                           .arg(stats.clipsModified));
    // The role list counts clips the injector does not enter (browser clips, clips
    // inside compound and multicam media): an assignment may change nothing at all.
    QStringList unreached;
    // Goes through the table in ascending role order, so the warnings and the note list the roles
    // the same way each time.
    for (const auto& [role, effect] : context.roleEffectMappings)
        if (!stats.rolesProcessed.contains(role))
            unreached << role;
    for (const QString& role : unreached)
        context.log(LogEntryType::warning,
                    QStringLiteral("  ⚠️ Effekt der Rolle ") + role +
                        QStringLiteral(
                            " hat keinen Clip erreicht (nur Clips der Projekt-Timelines erhalten Effekte)"));
    if (!unreached.isEmpty())
        context.note(QStringLiteral("Kein Clip erreicht: ") + unreached.join(QStringLiteral(", ")));
}

} // namespace collatix
