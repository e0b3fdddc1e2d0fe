/*
 * Drives the trim run from the used ranges to the rewritten times, and holds the whole copy that
 * replaces a failed cut. run refuses the source's own bundle, then awaits runSteps, which calls
 * the static steps of the class in a fixed order: ranges, plans, project folder, plain copies,
 * cuts, times. The failure of a single medium is counted and the run goes on; an Error that
 * escapes a step is logged by run and thrown on. The steps share one name allocator and record
 * their results in context.bundledAssets.
 */
#include "archive/ClipTrimmingExportTask.h"

#include "archive/MediaNameAllocator.h"
#include "model/Text.h"
#include "platform/Language.h"
#include "platform/PlatformError.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace collatix {

namespace {

// Prefers the description of the program's own Error and falls back to what(), which is read in
// the system's local encoding.
QString describe(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->description();
    return QString::fromLocal8Bit(failure.what());
}

// The fallback copy must be a real file with content: a link or an empty file in the
// bundle would stand for media that is not there.
void validateFallbackTarget(const QString& target) {
    struct stat info {};
    // lstat looks at the name itself and does not follow a link, so even a link to a good media
    // file fails the regular-file test below.
    if (::lstat(QFile::encodeName(target).constData(), &info) != 0) {
        // Saved at once, since the string calls that build the message could change errno.
        const int code = errno;
        throw PlatformError(QString::fromLocal8Bit(std::strerror(code)) + QStringLiteral(": ") + target,
                            QStringLiteral("NSPOSIXErrorDomain"), code,
                            {{PlatformError::filePathKey, target}});
    }
    if (!S_ISREG(info.st_mode))
        throw PlatformError(QStringLiteral("Ziel ist kein reguläres File (Symlink oder anderer Typ)"),
                            QStringLiteral("FallbackValidation"), 1);
    // The codes 1 and 2 tell the two refusals apart within the same error domain.
    if (info.st_size <= 0)
        throw PlatformError(QStringLiteral("Ziel-Datei hat Größe 0"), QStringLiteral("FallbackValidation"),
                            2);
}

// Returns the first asset with the id, or a null node when there is no document or no match. A
// null node tests as false, which is how fallbackCopy skips the rewrite.
pugi::xml_node assetNamed(const ArchiveExportContext& context, const QString& assetID) {
    if (!context.xmlDocument)
        return {};
    const pugi::xml_node resources = context.xmlDocument->document_element().child("resources");
    const QByteArray id = assetID.toUtf8();
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
        if (id == asset.attribute("id").value())
            return asset;
    return {};
}

// Writes a line for a segment's start or end only where snapping changed it. A start moved from
// 31/30 s to 1 s at 1/30 s per frame gives frame 30 and Δ = -1/30 s.
void logSnapDetails(const ClipTrimmingExportTask::TrimPlan& plan, const Rational& frame,
                    const ArchiveExportContext& context) {
    const auto line = [&](const char* which, const Rational& before, const Rational& after) {
        context.log(LogEntryType::info,
                    QStringLiteral("  → Asset %1: %2 Frame-Snap %3 → %4 (Frame %5, Δ=%6)")
                        .arg(plan.assetID, QLatin1String(which), before.fcpxmlString(), after.fcpxmlString(),
                             QString::number(after.frameIndex(frame)), (after - before).fcpxmlString()));
    };
    const std::size_t n = std::min(plan.originalSegments.size(), plan.segments.size());
    // Bounded by the shorter list, so segments without a counterpart are passed over.
    for (std::size_t k = 0; k < n; ++k) {
        const auto& [originalStart, originalEnd] = plan.originalSegments[k];
        const auto& [start, end] = plan.segments[k];
        if (!(originalStart == start))
            line("seg.0", originalStart, start);
        if (!(originalEnd == end))
            line("seg.1", originalEnd, end);
    }
}

// Takes the sum of the failed plain and whole copies. Zero logs a success; from one upwards the
// number is stored and named in the line, and the run still ends without an exception.
void closeRun(std::int64_t unavailable, const ArchiveExportContext& context) {
    if (unavailable >= 1) {
        context.bundledAssets->addOfflineAssets(unavailable);
        context.log(LogEntryType::info, QStringLiteral("Trim & Archivierung mit ") +
                                            QString::number(unavailable) +
                                            QStringLiteral(" Quellen nicht verfügbar/offline abgeschlossen"));
    } else {
        context.log(LogEntryType::success, QStringLiteral("Trim & Archivierung erfolgreich abgeschlossen"));
    }
}

QCoro::Task<> runSteps(const ArchiveExportContext& context) {
    // Lets the steps take a reference even when the context holds no document.
    static const pugi::xml_document noDocument;
    const pugi::xml_document& document = context.xmlDocument ? *context.xmlDocument : noDocument;
    const auto info = [&](const QString& line) { context.log(LogEntryType::info, line); };

    info(Language::choose(QStringLiteral("Analysiere Assets..."), QStringLiteral("Analyzing assets...")));
    if (context.includedRoles.empty()) {
        info(QStringLiteral("Rollen-Filter: Keine Rollen ausgewählt — es wird nichts getrimmt"));
    } else {
        QStringList roles(context.includedRoles.begin(), context.includedRoles.end());
        roles.sort();
        info(QStringLiteral("Rollen-Filter: Eingeschlossen = [") + roles.join(QStringLiteral(", ")) + u']');
    }

    // One allocator for copies, cuts and fallback copies, so that the names given out in one step
    // are known in the next.
    MediaNameAllocator names;
    const ClipTrimmingExportTask::UsedIntervals used =
        ClipTrimmingExportTask::collectUsedIntervals(document, context);
    // With no used ranges nothing is planned, and the empty set leaves no asset out of the plain
    // copy.
    if (used.empty()) {
        info(QStringLiteral("Keine Assets zum Schneiden gefunden"));
        ClipTrimmingExportTask::createProjectFolder(context);
        closeRun(co_await ClipTrimmingExportTask::copyBypassAssets(context, {}, names), context);
        co_return;
    }

    const double buffer = ClipTrimmingExportTask::effectiveBuffer(context);
    info(QStringLiteral("Gefunden: ") + QString::number(used.size()) +
         QStringLiteral(" Asset(s) mit genutzten Bereichen"));
    info(QStringLiteral("Settings: buffer=") + Text::seconds(buffer) +
         QStringLiteral("s, gopSlack=15s (hardcoded), minSegment=") + Text::seconds(context.minSegment) +
         u's');
    QStringList extensions;
    for (const QString& extension : ClipTrimmingExportTask::trimmableExtensions())
        extensions << extension;
    info(QStringLiteral("Trim-Filter (Extension): ") + extensions.join(QStringLiteral(", ")));

    const ClipTrimmingExportTask::PlanTable plans =
        ClipTrimmingExportTask::buildTrimPlans(used, buffer, context);
    // Created before the first copy, which needs the folder to write into.
    ClipTrimmingExportTask::createProjectFolder(context);
    std::set<QString> toCut;
    for (const auto& [assetID, plan] : plans)
        toCut.insert(assetID);
    const std::int64_t bypassFailures =
        co_await ClipTrimmingExportTask::copyBypassAssets(context, toCut, names);
    // Every used asset was left uncut, so the plain copy was the whole work. This way out stores
    // the failures but logs no closing line.
    if (plans.empty()) {
        info(QStringLiteral("Keine Assets müssen geschnitten werden"));
        if (bypassFailures >= 1)
            context.bundledAssets->addOfflineAssets(bypassFailures);
        co_return;
    }

    // Filled only by cuts that succeeded; an asset whose cut failed is found in neither map.
    ClipTrimmingExportTask::CutFiles cutFiles;
    ClipTrimmingExportTask::SegmentDrifts segmentDrifts;
    // Each cut file's length as its check read it: the time rewrite asks for it again.
    std::map<QString, Rational> cutDurations;
    std::int64_t fallbackFailures = 0;
    std::int64_t counter = 0;
    info(Language::choose(QStringLiteral("Trimme Video..."), QStringLiteral("Trimming video...")));
    for (const auto& [assetID, plan] : plans) {
        // The counter holds the plans already finished, so the last report of three plans is 2 of
        // 3.
        context.progress(counter, std::int64_t(plans.size()),
                         Language::choose(QStringLiteral("Trimme Video"), QStringLiteral("Trimming video")));
        if (const auto frame = ClipTrimmingExportTask::assetFrameDuration(assetID, document))
            logSnapDetails(plan, *frame, context);
        info(QStringLiteral("  → Schneide Asset ") + assetID + QStringLiteral("..."));
        bool cutFailed = false;
        try {
            std::optional<Rational> cutDuration;
            const auto [url, drifts] =
                co_await ClipTrimmingExportTask::trimAsset(plan, context, names, &cutDuration);
            // The length is optional. Where it was not delivered, the lookup passed to
            // updateTimeAttributes returns nullopt for that file.
            if (cutDuration)
                cutDurations[url] = *cutDuration;
            cutFiles[assetID] = url;
            segmentDrifts[assetID] = drifts;
            context.log(LogEntryType::success,
                        QStringLiteral("    ✓ Gespeichert: ") + QFileInfo(url).fileName());
        } catch (const RunInterrupted&) {
            // Passed on ahead of the general handler, which would take the interruption for a
            // failed cut and carry on with a copy.
            throw;
        } catch (const std::exception& failure) {
            context.log(LogEntryType::error,
                        QStringLiteral("    ✗ Trim fehlgeschlagen: ") + describe(failure));
            cutFailed = true;
        }
        // Awaited outside the handler, where a coroutine may not wait.
        if (cutFailed) {
            // A false result adds to the count and the loop continues, so one unreadable source
            // does not cost the others their cuts.
            const bool copied = co_await ClipTrimmingExportTask::fallbackCopy(plan, context, names);
            if (!copied)
                ++fallbackFailures;
        }
        ++counter;
    }

    // Skipped when no cut succeeded, as only cut files have times that differ from the source's.
    if (!cutFiles.empty()) {
        info(QStringLiteral("Aktualisiere FCPXML-Zeitattribute (ffprobe)..."));
        co_await ClipTrimmingExportTask::updateTimeAttributes(
            plans, cutFiles, segmentDrifts, context, [&cutDurations](const QString& url) {
                const auto kept = cutDurations.find(url);
                return kept != cutDurations.end() ? std::optional(kept->second) : std::nullopt;
            });
    }
    // Both counts go in as one number: two failed plain copies and one failed fallback copy are
    // reported as 3.
    closeRun(bypassFailures + fallbackFailures, context);
}

} // namespace

// Copies the plan's source whole into the media folder. Failures are logged and returned as false
// instead of thrown, apart from an interruption, which ends the run.
QCoro::Task<bool> ClipTrimmingExportTask::fallbackCopy(const TrimPlan& plan, const ArchiveExportContext& context,
                                                       MediaNameAllocator& names) {
    const QString source = plan.originalPath;
    // The same name the copy of untrimmed media gives this source, so an asset sharing
    // the file with a copied one finds it in place.
    const QString name = names.copyName(source);
    const QString target = QDir(mediaFolder(context)).filePath(name);
    try {
        // A copy already in place is not made again, but it is still validated below like a fresh
        // one.
        if (!holdsCopyOf(target, source))
            co_await copyWithCp(source, target, context);
        validateFallbackTarget(target);
    } catch (const RunInterrupted&) {
        throw;
    } catch (const std::exception& failure) {
        context.log(LogEntryType::error,
                    QStringLiteral("    ✗ Fallback-Kopie fehlgeschlagen: ") + describe(failure));
        co_return false;
    }
    // Registered only after the validation, so a link, an empty file or a failed copy does not
    // enter the record as a bundled medium.
    context.bundledAssets->registerAsset(
        plan.assetID, {QStringLiteral("./Media/") + name, plan.originalSrc, false, QFileInfo(target).size()});
    // Points the document's asset at the copy. Without a matching asset the file stays registered
    // and only this step is dropped.
    if (const pugi::xml_node asset = assetNamed(context, plan.assetID))
        rewriteMediaRep(asset, target);
    context.log(LogEntryType::success, QStringLiteral("    ✓ Fallback-Kopie: ") + name);
    co_return true;
}

void ClipTrimmingExportTask::refuseSourceBundle(const ArchiveExportContext& context) {
    if (context.sourceURL.isEmpty())
        return;
    // Both sides are resolved through links before they are compared. A folder that cannot be
    // resolved gives an empty string, which must not match a bundle that does not exist yet and is
    // empty as well.
    const QString sourceFolder = QFileInfo(context.sourceURL).absoluteDir().canonicalPath();
    const QString bundle = QFileInfo(context.archiveBundleURL()).canonicalFilePath();
    if (!sourceFolder.isEmpty() && sourceFolder == bundle)
        throw Error(
            QStringLiteral("Archiv-Bundle ist das Bundle der Quelle selbst und wird nicht überschrieben: ") +
            context.archiveBundleURL());
}

QCoro::Task<> ClipTrimmingExportTask::run(const ArchiveExportContext& context) {
    try {
        // Comes before the first step that writes, so a refusal leaves the source's bundle as it
        // was.
        refuseSourceBundle(context);
        co_await runSteps(context);
    } catch (const Error& error) {
        context.log(LogEntryType::error,
                    QStringLiteral("  ✗ Clips schneiden abgebrochen: ") + error.description());
        throw;
    }
}

} // namespace collatix
