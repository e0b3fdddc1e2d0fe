/*
 * Runs the trim step into an archive bundle: it guards and cleans the target, copies the media
 * that need no cut, cuts the rest and has the document's times rewritten. run calls prepareBundle,
 * then runSteps, and an Error from either passes through abandonRun before it reaches the caller.
 * One name allocator serves the target check, the copier and the cutter, so the check judges the
 * names that are written later. context.bundledAssets carries the shared state: unplaced media,
 * the offline count and whether a closing line is due.
 */
#include "archive/ClipTrimmingExportTask.h"

#include "archive/LeftoverSweep.h"
#include "archive/StandingArchive.h"
#include "model/AssetMedia.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/AssetCutter.h"
#include "archive/BundleExchange.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "archive/SegmentFolder.h"
#include "archive/TimeRewriter.h"
#include "archive/UsedRangeAnalysis.h"
#include "archive/MediumIdentity.h"
#include "model/MediaPath.h"
#include "model/Text.h"
#include "platform/Language.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace collatix {

namespace {

// Logs the segment ends that snapping to the frame grid moved; an end that kept its value makes no
// line. Δ is the new time minus the old: with frames of 1/25 s, an end moved from 101/50 s to 2 s
// (frame 50) has Δ = -1/50 s.
void logSnapDetails(const TrimPlan& plan, const Rational& frame, const ArchiveExportContext& context) {
    const auto line = [&](const char* which, const Rational& before, const Rational& after) {
        context.log(LogEntryType::info,
                    QStringLiteral("  → Asset %1: %2 Frame-Snap %3 → %4 (Frame %5, Δ=%6)")
                        .arg(plan.assetID, QLatin1String(which), before.fcpxmlString(), after.fcpxmlString(),
                             QString::number(after.frameIndex(frame)), (after - before).fcpxmlString()));
    };
    // The lists are paired by index, and the shorter one sets the limit, so neither is read past
    // its end if their lengths differ.
    const std::size_t n = std::min(plan.originalSegments.size(), plan.segments.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto& [originalStart, originalEnd] = plan.originalSegments[k];
        const auto& [start, end] = plan.segments[k];
        if (!(originalStart == start))
            line("seg.0", originalStart, start);
        if (!(originalEnd == end))
            line("seg.1", originalEnd, end);
    }
}

// Collects the unplaced media whose source cannot be found on the disk, with the identity by which
// they can be compared to a standing archive. bundledAssets is used without a check, so the caller
// must have ruled out null.
std::vector<ClipTrimmingExportTask::OfflineMedium> offlineMedia(const ArchiveExportContext& context) {
    std::vector<ClipTrimmingExportTask::OfflineMedium> offline;
    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    const pugi::xml_node resources =
        context.xmlDocument ? AssetMedia::resources(context.xmlDocument->document_element()) : pugi::xml_node();
    for (const auto& [id, unplaced] : context.bundledAssets->unplaced()) {
        // An empty source path counts as offline too, because there is nothing to look up.
        if (!unplaced.sourcePath.isEmpty() && ArchiveBundleGuard::identity(unplaced.sourcePath))
            continue;
        const QByteArray wanted = id.toUtf8();
        for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
            if (wanted == asset.attribute("id").value()) {
                // The first asset with the id is taken. An id that no asset in the document
                // carries adds nothing to the list, so it cannot block the run later.
                offline.push_back({unplaced.name, MediumIdentity::ofSource(asset, documentFolder)});
                break;
            }
    }
    return offline;
}

// A medium whose source is there but which is not in the bundle makes the archive
// partial, and a partial archive is a failure: editors delete their originals once an
// archive has succeeded. Only a source that is not there at all (offline media) stays
// where it is and counts as unavailable. Returns how many of the failures were offline.
std::int64_t refusePartialArchive(std::int64_t failures, const ArchiveExportContext& context) {
    // Without a record of bundled assets there is nothing to compare, and the count goes back as
    // it came.
    if (!context.bundledAssets)
        return failures;
    QStringList missing;
    for (const auto& [id, unplaced] : context.bundledAssets->unplaced()) {
        // The same test as in offlineMedia, turned round: a medium with a path and an identity on
        // the disk is missing without excuse, and the others are left to the offline check below.
        if (unplaced.sourcePath.isEmpty() || !ArchiveBundleGuard::identity(unplaced.sourcePath))
            continue;
        // The path is held as bytes. Without a slash lastIndexOf gives -1 and the whole path is
        // the name; for "/a/b.mov" it gives 2, and mid(3) is "b.mov".
        const QString name =
            QString::fromUtf8(unplaced.sourcePath.mid(unplaced.sourcePath.lastIndexOf('/') + 1));
        // Stateless makes a sequence cut off at the end of the path count as an error instead of
        // being kept for a next call. hasError may be asked only after the conversion to QString,
        // which is what does the decoding.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(unplaced.sourcePath);
        const QString reason =
            decoder.hasError()
                ? QStringLiteral("Dateiname ist kein gültiges UTF-8 und lässt sich so nicht öffnen")
                : unplaced.reason;
        missing << name + QStringLiteral(" (") + reason + u')';
        context.log(LogEntryType::error,
                    QStringLiteral("  ✗ Nicht im Archiv, obwohl die Quelle existiert: ") + name +
                        QStringLiteral(" — ") + reason);
    }
    // Thrown after the loop, so that one error names every missing medium and each has its own log
    // line before it.
    if (!missing.isEmpty())
        throw Error(QString::number(missing.size()) +
                    QStringLiteral(" Medien fehlen im Archiv, obwohl ihre Quelle existiert: ") +
                    missing.join(QStringLiteral("; ")));
    // Reached only when no existing source is missing. The offline media may still stop the run
    // here, if the standing archive holds one of them; otherwise the count is returned unchanged.
    ClipTrimmingExportTask::refuseWorseArchive(offlineMedia(context), context);
    return failures;
}

// Ends a run that got through its steps. The refusal comes first: when it throws, neither the
// offline count nor the closing line is set, so no success can be reported for a refused archive.
void closeRun(std::int64_t failures, const ArchiveExportContext& context) {
    const std::int64_t unavailable = refusePartialArchive(failures, context);
    if (!context.bundledAssets)
        return;
    if (unavailable >= 1)
        context.bundledAssets->addOfflineAssets(unavailable);
    context.bundledAssets->setClosingLineDue();
}

void logRoleFilter(const ArchiveExportContext& context) {
    const auto info = [&](const QString& line) { context.log(LogEntryType::info, line); };
    info(Language::choose(QStringLiteral("Analysiere Assets..."), QStringLiteral("Analyzing assets...")));
    if (context.includedRoles.empty()) {
        info(QStringLiteral("Rollen-Filter: Keine Rollen ausgewählt — es wird nichts getrimmt"));
    } else {
        // Sorted so that the line reads the same whatever order the roles are held in.
        QStringList roles(context.includedRoles.begin(), context.includedRoles.end());
        roles.sort();
        info(QStringLiteral("Rollen-Filter: Eingeschlossen = [") + roles.join(QStringLiteral(", ")) + u']');
    }
}

void logPlanSettings(std::size_t usedAssets, double buffer, const ArchiveExportContext& context) {
    const auto info = [&](const QString& line) { context.log(LogEntryType::info, line); };
    info(QStringLiteral("Gefunden: ") + QString::number(usedAssets) +
         QStringLiteral(" Asset(s) mit genutzten Bereichen"));
    // buffer is the planner's effective value, handed in by runSteps, while the gopSlack figure is
    // plain text in this line and does not follow a change made elsewhere.
    info(QStringLiteral("Settings: buffer=") + Text::seconds(buffer) +
         QStringLiteral("s, gopSlack=15s (hardcoded), minSegment=") + Text::seconds(context.minSegment) +
         u's');
    QStringList extensions;
    for (const QString& extension : TrimPlanning::trimmableExtensions())
        extensions << extension;
    info(QStringLiteral("Trim-Filter (Extension): ") + extensions.join(QStringLiteral(", ")));
}

// What the cut loop made of the plans.
struct CutOutcome {
    // Both maps are keyed by asset ID and filled together, so an asset is in both or in neither;
    // cutDurations below is keyed by the cut file's path instead.
    TimeRewriter::CutFiles cutFiles;
    TimeRewriter::SegmentDrifts segmentDrifts;
    // Each cut file's length as its check read it: the time rewrite asks for it again.
    std::map<QString, Rational> cutDurations;
    // Counts the assets for which both the cut and the whole copy failed. A failed cut whose copy
    // succeeded is not counted.
    std::int64_t fallbackFailures = 0;
};

// Cuts every plan in ascending asset order; the source of a failed cut is copied whole.
QCoro::Task<CutOutcome> cutAll(const TrimPlanner::PlanTable& plans, const pugi::xml_document& document,
                               AssetCutter& cutter, MediaCopier& copier,
                               const ArchiveExportContext& context) {
    CutOutcome outcome;
    std::int64_t counter = 0;
    context.log(LogEntryType::info,
                Language::choose(QStringLiteral("Trimme Video..."), QStringLiteral("Trimming video...")));
    for (const auto& [assetID, plan] : plans) {
        // Reported before the cut with the number of plans already done: four plans give 0, 1, 2
        // and 3 of 4.
        context.progress(counter, std::int64_t(plans.size()),
                         Language::choose(QStringLiteral("Trimme Video"), QStringLiteral("Trimming video")));
        // Without a known frame duration there is no frame number to show, so the details are left
        // out; the cut itself goes ahead.
        if (const auto frame = TrimPlanning::assetFrameDuration(assetID, document))
            logSnapDetails(plan, *frame, context);
        context.log(LogEntryType::info,
                    QStringLiteral("  → Schneide Asset ") + assetID + QStringLiteral("..."));
        bool cutFailed = false;
        try {
            // Filled by the cutter through the pointer. It may stay empty, and then the file gets
            // no entry and the lookup in runSteps answers with nothing.
            std::optional<Rational> cutDuration;
            const auto [url, drifts] = co_await cutter.trimAsset(plan, &cutDuration);
            if (cutDuration)
                outcome.cutDurations[url] = *cutDuration;
            // Recorded only once the cut has returned. A cut that throws leaves no entry, and
            // runSteps skips the time rewrite when no cut at all succeeded.
            outcome.cutFiles[assetID] = url;
            outcome.segmentDrifts[assetID] = drifts;
            context.log(LogEntryType::success,
                        QStringLiteral("    ✓ Gespeichert: ") + QFileInfo(url).fileName());
        } catch (const RunInterrupted&) {
            // Must leave the loop: treated as a failed cut, an interruption would start a whole
            // copy and then go on to the next plan.
            throw;
        } catch (const std::exception& failure) {
            context.log(LogEntryType::error, QStringLiteral("    ✗ Trim fehlgeschlagen: ") +
                                                 MediaCopier::describeFailure(failure));
            cutFailed = true;
        }
        // Awaited outside the handler, where a coroutine may not wait.
        if (cutFailed) {
            // A copy that fails as well does not stop the loop. It is counted, and closeRun
            // decides at the end whether the archive may stand.
            const bool copied = co_await copier.fallbackCopy(plan);
            if (!copied)
                ++outcome.fallbackFailures;
        }
        ++counter;
    }
    co_return outcome;
}

// Prepares the bundle: one run per bundle, into real folders, after what an interrupted
// run left.
void prepareBundle(const ArchiveExportContext& context) {
    // The order matters. The source's own bundle is refused before anything is touched, and the
    // lock is taken before any cleaning, because the leftovers of an abandoned run look like the
    // files of one still at work.
    ClipTrimmingExportTask::refuseSourceBundle(context);
    ArchiveBundleGuard::lock(context);
    const QString bundle = context.archiveBundleURL();
    ArchiveBundleGuard::requireRealFolders(bundle);
    // Recovery runs while the hidden build is still there; removeHidden then clears it, and only
    // after that does this run mark its own.
    for (const QString& line : BundleExchange::recover(bundle))
        context.log(LogEntryType::warning, line);
    QStringList leftovers = BundleExchange::removeHidden(bundle);
    ArchiveBundleGuard::markBuild(context);
    leftovers << LeftoverSweep::removeLeftovers(bundle);
    leftovers << LeftoverSweep::removeUnheldLocks(context.outputDirectory);
    leftovers << SegmentFolder::removeAbandoned();
    if (!leftovers.isEmpty())
        context.log(LogEntryType::info, QStringLiteral("Aufgeräumt: ") + QString::number(leftovers.size()) +
                                            QStringLiteral(" unvollständige Datei(en) eines abgebrochenen "
                                                           "Laufs entfernt: ") +
                                            leftovers.join(QStringLiteral(", ")));
}

// Nothing of a failed or stopped run takes a final name, and nothing of it stays.
void abandonRun(const Error& error, const ArchiveExportContext& context) {
    // A run that was refused the lock comes here as well. It may drop its own pending entries, but
    // the check below keeps it from deleting the build of the run that holds the lock.
    if (context.bundledAssets)
        context.bundledAssets->discardPending();
    // Only the lock's holder owns the hidden build.
    if (context.bundledAssets &&
        context.bundledAssets->holdsBundleLock(ArchiveBundleGuard::lockPath(context)))
        BundleExchange::removeHidden(context.archiveBundleURL());
    context.log(LogEntryType::error,
                QStringLiteral("  ✗ Clips schneiden abgebrochen: ") + error.description());
}

QCoro::Task<> runSteps(const ArchiveExportContext& context) {
    // Stands in when the context has no document, so that the steps below can take a reference
    // without a null check.
    static const pugi::xml_document noDocument;
    const pugi::xml_document& document = context.xmlDocument ? *context.xmlDocument : noDocument;
    logRoleFilter(context);

    // Lives for the whole run and is shared on purpose. refuseSourceTargets asks it for names in
    // the order the copies and cuts will; a second allocator could hand out names that were never
    // checked.
    MediaNameAllocator names;
    MediaCopier copier(context, names);
    const UsedRangeAnalysis::UsedIntervals used = UsedRangeAnalysis(document, context).collectUsedIntervals();
    if (used.empty()) {
        context.log(LogEntryType::info, QStringLiteral("Keine Assets zum Schneiden gefunden"));
        // Even with nothing to cut, the copies and Info.fcpxml could land on a source, so the
        // check runs with an empty plan table and before the folder is created.
        ClipTrimmingExportTask::refuseSourceTargets(context, {}, names);
        copier.createProjectFolder();
        // The empty set excludes no asset from the copy.
        closeRun(co_await copier.copyBypassAssets({}), context);
        co_return;
    }

    const TrimPlanner planner(context);
    const double buffer = planner.effectiveBuffer();
    logPlanSettings(used.size(), buffer, context);
    const TrimPlanner::PlanTable plans = planner.buildTrimPlans(used, buffer);
    ClipTrimmingExportTask::refuseSourceTargets(context, plans, names);
    copier.createProjectFolder();
    // The planned assets are kept out of the plain copy; the cut loop deals with them, by a cut or
    // by a whole copy.
    std::set<QString> toCut;
    for (const auto& [assetID, plan] : plans)
        toCut.insert(assetID);
    const std::int64_t bypassFailures = co_await copier.copyBypassAssets(toCut);
    // Assets are used, but none needs a cut. The archive is still checked for missing media, yet
    // the closing line is not marked as due, so logClosingLine stays silent after such a run.
    if (plans.empty()) {
        context.log(LogEntryType::info, QStringLiteral("Keine Assets müssen geschnitten werden"));
        const std::int64_t unavailable = refusePartialArchive(bypassFailures, context);
        if (unavailable >= 1)
            context.bundledAssets->addOfflineAssets(unavailable);
        co_return;
    }

    AssetCutter cutter(context, names);
    const CutOutcome cut = co_await cutAll(plans, document, cutter, copier, context);
    // When every cut failed, the sources were at best copied whole, and there are no cut files to
    // which times could be fitted.
    if (!cut.cutFiles.empty()) {
        context.log(LogEntryType::info, QStringLiteral("Aktualisiere FCPXML-Zeitattribute (ffprobe)..."));
        const std::map<QString, Rational>& cutDurations = cut.cutDurations;
        TimeRewriter rewriter(context);
        co_await rewriter.updateTimeAttributes(
            plans, cut.cutFiles, cut.segmentDrifts, [&cutDurations](const QString& url) {
                // The lambda refers to a map in this coroutine's frame, which lives until the
                // awaited rewrite is done. An unknown file gives nullopt, not a length of zero.
                const auto kept = cutDurations.find(url);
                return kept != cutDurations.end() ? std::optional(kept->second) : std::nullopt;
            });
    }
    closeRun(bypassFailures + cut.fallbackFailures, context);
}

} // namespace

void ClipTrimmingExportTask::refuseWorseArchive(const std::vector<OfflineMedium>& offline,
                                                const ArchiveExportContext& context) {
    // Returns before the standing bundle is read: without offline media the new archive cannot
    // lack anything on their account.
    if (offline.empty())
        return;
    const QString bundle = context.archiveBundleURL();
    const std::vector<MediumIdentity> held = StandingArchive::media(bundle);
    QStringList lost;
    // Compared by identity, not by name. If the standing archive holds A and B while B and C are
    // offline, only B is lost and the run stops; with C alone offline nothing would be lost and it
    // may go on.
    for (const OfflineMedium& medium : offline)
        if (std::any_of(held.begin(), held.end(),
                        [&](const MediumIdentity& kept) { return medium.identity.sameAs(kept); }))
            lost << medium.name;
    if (lost.isEmpty())
        return;
    const QString line = lost.join(QStringLiteral(", ")) + QStringLiteral(" ist offline; das bestehende Archiv in ") +
                         bundle + QStringLiteral(" bleibt unverändert");
    context.log(LogEntryType::error, QStringLiteral("  ✗ ") + line);
    throw Error(line);
}

// Says nothing unless closeRun marked the line as due, so a run that threw earlier ends without
// it. The count is the one closeRun stored.
void ClipTrimmingExportTask::logClosingLine(const ArchiveExportContext& context) {
    if (!context.bundledAssets || !context.bundledAssets->closingLineDue())
        return;
    const std::int64_t unavailable = context.bundledAssets->offlineAssetCount();
    if (unavailable >= 1)
        context.log(LogEntryType::warning,
                    QStringLiteral("Trim & Archivierung mit ") + QString::number(unavailable) +
                        QStringLiteral(" Quellen nicht verfügbar/offline abgeschlossen"));
    else
        context.log(LogEntryType::success, QStringLiteral("Trim & Archivierung erfolgreich abgeschlossen"));
}

void ClipTrimmingExportTask::refuseSourceBundle(const ArchiveExportContext& context) {
    if (context.sourceURL.isEmpty())
        return;
    // Canonical paths resolve links, so a bundle reached by another route is still recognised.
    // They are empty for a path that does not exist, hence the test for empty below: two empty
    // paths must not count as equal. For /a/P/Info.fcpxml the folder is /a/P, which is refused as
    // the bundle; /a/Q is not.
    const QString sourceFolder = QFileInfo(context.sourceURL).absoluteDir().canonicalPath();
    const QString bundle = QFileInfo(context.archiveBundleURL()).canonicalFilePath();
    if (!sourceFolder.isEmpty() && sourceFolder == bundle)
        throw Error(
            QStringLiteral("Archiv-Bundle ist das Bundle der Quelle selbst und wird nicht überschrieben: ") +
            context.archiveBundleURL());
}

void ClipTrimmingExportTask::refuseSourceTargets(const ArchiveExportContext& context, const PlanTable& plans,
                                                 MediaNameAllocator& names) {
    if (!context.xmlDocument)
        return;
    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    // Every source medium and the document, by what they are on the disk.
    std::map<ArchiveBundleGuard::Identity, QString> sources;
    // emplace keeps the first path found for an identity, so several assets that share one file
    // make a single entry, and the error names the first of them.
    const pugi::xml_node resources = AssetMedia::resources(context.xmlDocument->document_element());
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
        for (const pugi::xml_node located : AssetMedia::locations(asset))
            if (const auto bytes = MediaPath::localPathBytes(
                    QString::fromUtf8(located.attribute("src").value()), documentFolder)) {
                // A linked source counts as the link and as the file behind it.
                if (const auto identity = ArchiveBundleGuard::identity(*bytes))
                    sources.emplace(*identity, QFile::decodeName(*bytes));
                if (const auto identity = ArchiveBundleGuard::identityOfName(*bytes))
                    sources.emplace(*identity, QFile::decodeName(*bytes));
            }
    if (!context.sourceURL.isEmpty()) {
        if (const auto identity = ArchiveBundleGuard::identity(context.sourceURL))
            sources.emplace(*identity, context.sourceURL);
        if (const auto identity = ArchiveBundleGuard::identityOfName(context.sourceURL))
            sources.emplace(*identity, context.sourceURL);
    }

    // Every name the run replaces, in the order the run takes them: the standing
    // archive's, which goes once the new one stands.
    const QDir media(MediaCopier::standingMediaFolder(context));
    // Gathered in full before any comparison. Three copied assets and two plans give 3 + 2 × 2 + 1
    // = 8 targets, the last being the document.
    QStringList targets;
    std::set<QString> cut;
    for (const auto& [assetID, plan] : plans)
        cut.insert(assetID);
    // Asks the copier for its candidates, so that the assets checked are chosen by the copier's
    // own rule and the names are allocated in its order.
    for (const pugi::xml_node asset : MediaCopier(context, names).bypassCandidates(cut)) {
        const auto src = UsedRangeAnalysis::originalMediaSrc(asset);
        if (!src)
            continue;
        const auto local = MediaPath::localFile(*src, documentFolder);
        const QString sourcePath = local ? *local : MediaPath::path(*src);
        const QString fileName = QFileInfo(sourcePath).fileName();
        // A src that ends in no real file name gives nothing to write, so no name is taken for it.
        if (!fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String(".."))
            targets << media.filePath(names.copyName(sourcePath));
    }
    for (const auto& [assetID, plan] : plans) {
        // Both names are taken for each plan, because it is not known yet whether the cut will
        // fail and the whole copy be needed.
        targets << media.filePath(names.cutName(assetID, plan.originalPath));
        targets << media.filePath(names.copyName(plan.originalPath));
    }
    targets << QDir(context.archiveBundleURL()).filePath(QStringLiteral("Info.fcpxml"));

    // A write replaces the name and never goes through a link at it, so what counts is
    // the name itself; the folders on the way are followed.
    for (const QString& target : targets) {
        // No identity means that nothing stands at the name yet, so it cannot be a source.
        const auto identity = ArchiveBundleGuard::identityOfName(target);
        if (!identity)
            continue;
        const auto source = sources.find(*identity);
        if (source == sources.end())
            continue;
        throw Error(QStringLiteral("Das Archiv würde eine Quelle des Projekts überschreiben: ") + target +
                    QStringLiteral(" ist das Medium ") + source->second +
                    QStringLiteral(". Bitte wähle einen anderen Zielordner."));
    }
    // The standing archive is removed whole once the new one stands: no source may lie in it.
    const QString standing = QFileInfo(context.archiveBundleURL()).absoluteFilePath() + u'/';
    // The slash at the end of standing keeps neighbours apart: /a/P/Media/x.mov lies in /a/P,
    // while /a/P2/x.mov does not.
    for (const auto& [identity, path] : sources)
        if (QFileInfo(path).absoluteFilePath().startsWith(standing))
            throw Error(
                QStringLiteral("Das Archiv würde eine Quelle des Projekts überschreiben: ") + path +
                QStringLiteral(" liegt im bestehenden Archiv-Bundle. Bitte wähle einen anderen Zielordner."));
}

QCoro::Task<> ClipTrimmingExportTask::run(const ArchiveExportContext& context) {
    try {
        // Inside the try block, so that a refusal or a lock that cannot be had is logged and
        // cleaned up like a failure of a later step.
        prepareBundle(context);
        co_await runSteps(context);
    } catch (const Error& error) {
        abandonRun(error, context);
        // Rethrows the same exception, so the caller still sees its actual type and knows that the
        // task failed.
        throw;
    }
}

} // namespace collatix
