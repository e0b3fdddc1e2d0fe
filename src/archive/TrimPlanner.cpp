/*
 * Decides for each used asset whether it is cut down to the ranges the timeline uses or left
 * whole, and turns that decision into log lines and, where a cut pays, a TrimPlan. Settings and
 * document enter through inputsOf. decide then runs its checks in a fixed order and stops at the
 * first that fails, filling the TrimDecision as it goes. logLines reads nothing but that decision,
 * so its text can use only what was set before the verdict. TrimPlanner drives a run: it gathers
 * the document's facts once, then decides, logs and keeps the plan asset by asset.
 */
#include "archive/TrimPlanner.h"

#include "archive/ArchiveExportContext.h"
#include "archive/IdText.h"
#include "archive/IntervalMerger.h"
#include "model/AssetMedia.h"
#include "model/FCPXMLTime.h"
#include "model/MediaPath.h"
#include "model/Text.h"
#include "platform/Language.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace collatix {

namespace {

constexpr double kMinimumHandle = 5.0;
const Rational kMergeGap(15);
// Seconds of media a cut must drop: exactly 1 s is enough, 0.96 s ends as noSaving.
const Rational kMinimumSaving(1);

// Whole seconds, truncated toward zero. The panel's settings lie far inside the clamp;
// it only keeps a stray value from overflowing the conversion.
Rational wholeSeconds(double seconds) {
    constexpr double limit = 1e9;
    // std::clamp passes a NaN through, and converting that to an integer is undefined, so it is
    // caught first and counts as 0 s.
    if (std::isnan(seconds))
        return Rational();
    return Rational(std::int64_t(std::trunc(std::clamp(seconds, -limit, limit))));
}

QString seconds(const Rational& value) {
    return Text::seconds(value.doubleValue());
}

// "%.1f" without the locale's decimal separator.
QString percentText(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string's length comes from result.ptr. 37.46
    // gives "37.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The dot is sought only behind the last slash, so a dot in a folder name makes no extension:
// "/a.b/clip" gives an empty string, "/a/Clip.MOV" gives "mov". The lower case is needed for the
// lookup in trimmableExtensions, whose entries are lower case.
QString extensionOf(const QString& path) {
    const QString component = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot < 0 ? QString() : Text::lowercased(component.mid(dot + 1));
}

QString rangeLine(const QString& label, const TrimPlan::Segment& segment) {
    return QStringLiteral("       ") + label + u' ' + segment.first.fcpxmlString() + QStringLiteral("..") +
           segment.second.fcpxmlString() + QStringLiteral(" (") + seconds(segment.first) +
           QStringLiteral("..") + seconds(segment.second) + u')';
}

QString warning(const QString& id, const QString& reason) {
    return QStringLiteral("  ⚠️ Asset ") + id + reason;
}

QString note(const QString& id, const QString& reason) {
    return QStringLiteral("  → Asset ") + id + reason;
}

} // namespace

namespace TrimPlanning {

const std::set<QString>& trimmableExtensions() {
    static const std::set<QString> extensions{QStringLiteral("m4v"), QStringLiteral("mov"),
                                              QStringLiteral("mp4")};
    return extensions;
}

double effectiveBuffer(double buffer) {
    return buffer <= kMinimumHandle ? kMinimumHandle : buffer;
}

std::optional<QString> bufferLine(double buffer) {
    if (!(buffer < kMinimumHandle))
        return std::nullopt;
    return QStringLiteral("ℹ️ Puffer von ") + Text::seconds(buffer) + QStringLiteral("s auf Minimum ") +
           Text::seconds(effectiveBuffer(buffer)) + QStringLiteral("s angehoben (Keyframe-Schutz)");
}

// Borrows the document from the context, so the Inputs must not outlive it. decide and decideAll
// dereference the pointer without a check, so the context must hold a document by then.
Inputs inputsOf(const ArchiveExportContext& context, double effectiveBuffer) {
    Inputs inputs;
    inputs.document = context.xmlDocument.get();
    inputs.documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    inputs.minSegment = wholeSeconds(context.minSegment);
    inputs.handle = wholeSeconds(effectiveBuffer);
    return inputs;
}

// Follows the asset's format attribute to that format's frameDuration. A missing link, an
// unreadable value or one not above zero gives nullopt, and decide then leaves the segments
// unsnapped.
std::optional<Rational> formatFrameDuration(const QString& assetID, const pugi::xml_node& resources) {
    pugi::xml_node asset;
    const IdText wanted(assetID);
    for (const pugi::xml_node candidate : resources.children("asset")) {
        const pugi::xml_attribute id = candidate.attribute("id");
        if (id && wanted.readBy(id.value())) {
            asset = candidate;
            break;
        }
    }
    if (!asset)
        return std::nullopt;
    const pugi::xml_attribute formatID = asset.attribute("format");
    if (!formatID)
        return std::nullopt;
    for (const pugi::xml_node format : resources.children("format")) {
        const pugi::xml_attribute id = format.attribute("id");
        // Both ids are raw bytes from the same document and are compared without decoding; assetID
        // is a QString and needs IdText above.
        if (!id || std::strcmp(id.value(), formatID.value()) != 0)
            continue;
        const pugi::xml_attribute frameDuration = format.attribute("frameDuration");
        if (!frameDuration)
            return std::nullopt;
        const auto value = Rational::parseUtf8(frameDuration.value());
        // A frame of zero or negative length gives no grid to round to.
        if (!value || *value <= Rational())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<Rational> assetFrameDuration(const QString& assetID, const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (!root)
        return std::nullopt;
    const pugi::xml_node resources = AssetMedia::resources(root);
    if (!resources)
        return std::nullopt;
    return formatFrameDuration(assetID, resources);
}

TrimDecision decide(const QString& id, const TrimPlan::Segments& intervals, const UsedRangeAnalysis& analysis,
                    const UsedRangeAnalysis::DocumentFacts& facts, const Inputs& inputs) {
    using Segment = TrimPlan::Segment;
    using Verdict = TrimDecision::Verdict;
    using TimeMapStatus = UsedRangeAnalysis::TimeMapStatus;
    TrimDecision decision;
    decision.assetID = id;
    // Moves the decision out, so it is spent after the call; that is why each use is a return
    // statement.
    const auto verdict = [&decision](Verdict value) {
        decision.verdict = value;
        return std::move(decision);
    };

    // Also empty for an id that belongs to a <media> element; lookupAssetInfo then prints a line
    // of its own.
    const std::optional<UsedRangeAnalysis::AssetInfo> info = analysis.lookupAssetInfo(id);
    if (!info)
        return verdict(Verdict::notInResources);
    decision.extension = extensionOf(info->path);
    decision.originalSrc = info->originalSrc;
    decision.duration = info->duration;
    decision.hasAudio = info->hasAudio;
    if (!trimmableExtensions().count(decision.extension))
        return verdict(Verdict::notTrimmable);
    // ffmpeg only ever reads a regular local file; anything else is left to the copy.
    const std::optional<QString> localPath = MediaPath::localFile(info->originalSrc, inputs.documentFolder);
    if (!localPath)
        return verdict(Verdict::notLocal);

    if (const auto roles = facts.roles.find(id); roles != facts.roles.end())
        decision.roles = roles->second;
    // The status is stored before the test so that logLines can name a linear factor. Linear speed
    // goes on, because collectIntervals has already mapped the clip's bounds into media time. A
    // ramp stops here: only its end points were mapped, and the media played between them may
    // reach beyond these.
    if (const auto speed = facts.verdicts.find(id); speed != facts.verdicts.end()) {
        decision.speed = speed->second;
        if (speed->second.kind == TimeMapStatus::Kind::nonLinearRamp)
            return verdict(Verdict::speedRamp);
    }
    // The set holds assets with an audioStart on a clip beside a transition. A split edit
    // elsewhere goes on, its audio already included in the interval.
    if (facts.splitEdits.count(id))
        return verdict(Verdict::splitEdit);
    // Clip times of timecoded media count from the asset's start, ffmpeg seeks from
    // the file's zero: a cut would keep the wrong frames.
    decision.assetStart = FCPXMLTime::time(analysis.assetElement(id), "start");
    if (!decision.assetStart.isZero())
        return verdict(Verdict::timecoded);
    // The time rewrite moves only timeline clips; any other user would point into the cut file.
    if (const auto other = facts.otherReferences.find(id); other != facts.otherReferences.end()) {
        decision.otherElement = other->second;
        return verdict(Verdict::otherReference);
    }

    const Rational& duration = info->duration;
    // A range may touch 0 and the full duration but must not be empty or reversed: in 10 s of
    // media 0..10 passes, while 8..12 and 5..5 do not. An asset without a duration attribute
    // counts as 0 s long, so no range fits and it ends here.
    const bool inside = std::all_of(intervals.begin(), intervals.end(), [&](const Segment& interval) {
        return interval.first >= Rational() && interval.second <= duration &&
               interval.first < interval.second;
    });
    if (!inside)
        return verdict(Verdict::outsideDuration);
    decision.minSegment = inputs.minSegment;
    // Measures the whole asset, not its segments; a length equal to minSegment goes on.
    if (duration < inputs.minSegment)
        return verdict(Verdict::shorterThanMinimum);

    decision.intervals = intervals;
    // merged stays as it is while the copy in segments is snapped, so the log and
    // plan.originalSegments show the ranges before the snap.
    decision.merged = IntervalMerger::merge(intervals, duration, inputs.handle, inputs.handle, kMergeGap);
    TrimPlan::Segments segments = decision.merged;
    // The start goes down and the end goes up to the frame grid, so a segment can only grow: at
    // 1/25 s per frame 1.01..2.01 becomes 1.00..2.04. Rounding the other way would cut off used
    // media.
    if (const auto frame = assetFrameDuration(id, *inputs.document)) {
        for (Segment& segment : segments)
            segment = {segment.first.flooredToFrame(*frame), segment.second.ceiledToFrame(*frame)};
        // The comparison is exact, so a single changed bound gives moved. Without a frame duration
        // snap is not touched here.
        decision.snap = segments == decision.merged ? TrimDecision::Snap::aligned : TrimDecision::Snap::moved;
    }

    // Counted from the snapped segments: for 100 s of media with 10..30 and 60..80 kept, 40 s stay
    // and 60 s are saved.
    Rational kept;
    for (const Segment& segment : segments)
        kept = kept + (segment.second - segment.first);
    decision.saving = duration - kept;
    if (decision.saving < kMinimumSaving)
        return verdict(Verdict::noSaving);

    TrimPlan plan;
    plan.assetID = id;
    plan.originalPath = *localPath;
    plan.originalSrc = info->originalSrc;
    plan.duration = duration;
    plan.hasAudio = info->hasAudio;
    plan.segments = std::move(segments);
    plan.originalSegments = decision.merged;
    decision.plan = std::move(plan);
    return verdict(Verdict::planned);
}

std::vector<TrimDecision> decideAll(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                                    const Inputs& inputs) {
    // Both serve all assets. Collecting the facts walks the whole document, so doing it per asset
    // would repeat that walk for each one.
    const UsedRangeAnalysis analysis(*inputs.document);
    const UsedRangeAnalysis::DocumentFacts facts = analysis.collectDocumentFacts();
    std::vector<TrimDecision> decisions;
    decisions.reserve(usedIntervals.size());
    for (const auto& [id, intervals] : usedIntervals)
        decisions.push_back(decide(id, intervals, analysis, facts, inputs));
    return decisions;
}

QStringList logLines(const TrimDecision& decision) {
    using Verdict = TrimDecision::Verdict;
    using Kind = UsedRangeAnalysis::TimeMapStatus::Kind;
    const QString& id = decision.assetID;
    // These three verdicts fall before roles and speed are collected, so the candidate line below
    // would have nothing to show. A file type that is not cut produces no line at all.
    switch (decision.verdict) {
    case Verdict::notInResources:
        return {warning(id, QStringLiteral(" nicht in <resources> gefunden"))};
    case Verdict::notTrimmable:
        return {};
    case Verdict::notLocal:
        return {warning(id, QStringLiteral(": Quelle '") + decision.originalSrc +
                                QStringLiteral("' ist keine lokale Datei → übersprungen"))};
    default:
        break;
    }

    const QString roleText = decision.roles
                                 ? QStringList(decision.roles->begin(), decision.roles->end()).join(u", ")
                                 : QStringLiteral("—");
    QStringList lines{note(id, QStringLiteral(" [.") + decision.extension + QStringLiteral("]: Rollen=[") +
                                   roleText + QStringLiteral("] → Trim-Kandidat"))};
    if (decision.verdict == Verdict::speedRamp) {
        lines << warning(id, QStringLiteral(" hat echte Speed-Ramp (≥3 Punkte oder verschobener Nullpunkt) → "
                                            "übersprungen, nur kopiert"));
        return lines;
    }
    if (decision.speed && decision.speed->kind == Kind::linearConsistent)
        lines << note(id, QStringLiteral(": lineares Speed-Adjustment, Faktor=") +
                              decision.speed->factor.fcpxmlString() + QStringLiteral(" (") +
                              seconds(decision.speed->factor) +
                              QStringLiteral(") — Trim mit Faktor-Korrektur"));
    else if (decision.speed && decision.speed->kind == Kind::linearMixed)
        lines << note(
            id, QStringLiteral(": mehrere lineare Speed-Faktoren — Trim mit Faktor-Korrektur pro Clip"));

    const Rational& duration = decision.duration;
    switch (decision.verdict) {
    case Verdict::splitEdit:
        return lines << warning(id, QStringLiteral(" hat J/L-Cut mit angrenzender Transition → übersprungen, "
                                                   "nur kopiert (FCP-Import-Klemmung der Audio-Wanne)"));
    case Verdict::timecoded:
        return lines << warning(id, QStringLiteral(": Asset-Start ") + decision.assetStart.fcpxmlString() +
                                        QStringLiteral(" ≠ 0 (Timecode-Medium) → übersprungen, nur kopiert"));
    case Verdict::otherReference:
        return lines << warning(id, QStringLiteral(": auch von <") + decision.otherElement +
                                        QStringLiteral("> außerhalb der Timeline-Clips referenziert → "
                                                       "übersprungen, nur kopiert"));
    case Verdict::outsideDuration:
        return lines << warning(
                   id, QStringLiteral(": Intervall liegt außerhalb assetDuration=") +
                           duration.fcpxmlString() +
                           QStringLiteral(" (kaputtes/offline FCPXML?) → übersprungen, nur kopiert"));
    case Verdict::shorterThanMinimum:
        return lines << note(id, QStringLiteral(": Originallänge ") + duration.fcpxmlString() +
                                     QStringLiteral(" < minSegment ") + decision.minSegment.fcpxmlString() +
                                     QStringLiteral(" → übersprungen"));
    // Only noSaving and planned get this far, and for both decide has filled intervals, merged and
    // saving.
    default:
        break;
    }

    lines << note(id, QStringLiteral(" [.") + decision.extension + QStringLiteral("]: assetDuration=") +
                          duration.fcpxmlString() + QStringLiteral(" (") + seconds(duration) +
                          QStringLiteral("s), ") + QString::number(decision.intervals.size()) +
                          QStringLiteral(" intervals"));
    for (std::size_t k = 0; k < decision.intervals.size(); ++k)
        lines << rangeLine(u'[' + QString::number(k) + u']', decision.intervals[k]);
    for (std::size_t k = 0; k < decision.merged.size(); ++k)
        lines << rangeLine(QStringLiteral("merged[") + QString::number(k) + u']', decision.merged[k]);
    switch (decision.snap) {
    case TrimDecision::Snap::aligned:
        lines << QStringLiteral("       Frame-Grid-Snap: Alle Segmente bereits frame-aligned");
        break;
    case TrimDecision::Snap::moved:
        lines << QStringLiteral("       Frame-Grid-Snap aktiv (Details beim Trim)");
        break;
    case TrimDecision::Snap::noFrameDuration:
        lines << QStringLiteral(
            "       Frame-Grid-Snap: frameDuration nicht ermittelbar, Segmente unverändert");
        break;
    }

    if (decision.verdict == Verdict::noSaving)
        return lines << note(id, QStringLiteral(": keine nennenswerte Einsparung (") +
                                     decision.saving.fcpxmlString() + QStringLiteral(") → übersprungen"));
    // Only a planned decision gets here. Its saving is at least 1 s, so the duration divided by is
    // above zero: 60 s of 100 s gives 60.0%.
    const double percent = decision.saving.doubleValue() / duration.doubleValue() * 100;
    const std::size_t segments = decision.plan ? decision.plan->segments.size() : 0;
    return lines << note(id, QStringLiteral(": ") + QString::number(segments) +
                                 QStringLiteral(" Segment(e), Einsparung: ") +
                                 decision.saving.fcpxmlString() + QStringLiteral(" (") +
                                 percentText(percent) + QStringLiteral("%)") +
                                 (decision.hasAudio ? QString() : QStringLiteral(" [Video-only]")));
}

} // namespace TrimPlanning

// Logs on each call when the buffer is raised. buildTrimPlans takes the result as a parameter, so
// one call per run keeps the line from repeating.
double TrimPlanner::effectiveBuffer() const {
    if (const auto line = TrimPlanning::bufferLine(m_context.buffer))
        m_context.log(LogEntryType::info, *line);
    return TrimPlanning::effectiveBuffer(m_context.buffer);
}

// Runs the loop of decideAll itself, so that an asset's progress and log lines come out before the
// next asset is decided. The context's xmlDocument must be set.
TrimPlanner::PlanTable TrimPlanner::buildTrimPlans(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                                                   double effectiveBuffer) const {
    const ArchiveExportContext& context = m_context;
    const TrimPlanning::Inputs inputs = TrimPlanning::inputsOf(context, effectiveBuffer);
    const UsedRangeAnalysis analysis(*inputs.document);
    const UsedRangeAnalysis::DocumentFacts facts = analysis.collectDocumentFacts();
    const QString label =
        Language::choose(QStringLiteral("Analysiere Assets"), QStringLiteral("Analyzing assets"));

    PlanTable plans;
    std::int64_t index = 0;
    const auto total = std::int64_t(usedIntervals.size());
    for (const auto& [id, intervals] : usedIntervals) {
        // Reports the assets already finished: with three assets it passes 0, 1 and 2 of 3.
        context.progress(index++, total, label);
        TrimDecision decision = TrimPlanning::decide(id, intervals, analysis, facts, inputs);
        // Has to run before the plan is moved out below, since logLines counts the plan's
        // segments.
        for (const QString& line : TrimPlanning::logLines(decision))
            context.log(LogEntryType::info, line);
        if (decision.plan)
            plans.emplace(id, std::move(*decision.plan));
    }
    return plans;
}

} // namespace collatix
