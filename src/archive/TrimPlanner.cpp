#include "archive/TrimPlanner.h"

#include "model/AssetMedia.h"
#include "archive/ArchiveExportContext.h"
#include "archive/IdText.h"
#include "archive/IntervalMerger.h"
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
const Rational kMinimumSaving(1);

// Whole seconds, truncated toward zero. The panel's settings lie far inside the clamp;
// it only keeps a stray value from overflowing the conversion.
Rational wholeSeconds(double seconds) {
    constexpr double limit = 1e9;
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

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

} // namespace

const std::set<QString>& TrimPlanner::trimmableExtensions() {
    static const std::set<QString> extensions{QStringLiteral("m4v"), QStringLiteral("mov"),
                                              QStringLiteral("mp4")};
    return extensions;
}

double TrimPlanner::effectiveBuffer() const {
    const ArchiveExportContext& context = m_context;
    const double buffer = context.buffer <= kMinimumHandle ? kMinimumHandle : context.buffer;
    if (context.buffer < kMinimumHandle)
        context.log(LogEntryType::info, QStringLiteral("ℹ️ Puffer von ") + Text::seconds(context.buffer) +
                                            QStringLiteral("s auf Minimum ") + Text::seconds(buffer) +
                                            QStringLiteral("s angehoben (Keyframe-Schutz)"));
    return buffer;
}

std::optional<Rational> TrimPlanner::formatFrameDuration(const QString& assetID,
                                                         const pugi::xml_node& resources) {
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
        if (!id || std::strcmp(id.value(), formatID.value()) != 0)
            continue;
        const pugi::xml_attribute frameDuration = format.attribute("frameDuration");
        if (!frameDuration)
            return std::nullopt;
        const auto value = Rational::parseUtf8(frameDuration.value());
        if (!value || *value <= Rational())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<Rational> TrimPlanner::assetFrameDuration(const QString& assetID,
                                                        const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (!root)
        return std::nullopt;
    const pugi::xml_node resources = AssetMedia::resources(root);
    if (!resources)
        return std::nullopt;
    return formatFrameDuration(assetID, resources);
}

TrimPlanner::PlanTable TrimPlanner::buildTrimPlans(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                                                   double effectiveBuffer) const {
    using Segment = TrimPlan::Segment;
    using Segments = TrimPlan::Segments;
    using TimeMapStatus = UsedRangeAnalysis::TimeMapStatus;
    const ArchiveExportContext& context = m_context;
    const pugi::xml_document& document = *context.xmlDocument;
    const UsedRangeAnalysis analysis(document, context);
    const UsedRangeAnalysis::DocumentFacts facts = analysis.collectDocumentFacts();
    const UsedRangeAnalysis::TimeMapVerdicts& verdicts = facts.verdicts;
    const UsedRangeAnalysis::AssetRoles& roles = facts.roles;
    const std::set<QString>& splitEdits = facts.splitEdits;
    const std::map<QString, QString>& otherReferences = facts.otherReferences;
    const Rational minSegment = wholeSeconds(context.minSegment);
    const Rational handle = wholeSeconds(effectiveBuffer);
    // A relative src (the ./Media/ form of a bundle) belongs to the document's folder.
    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    const QString label =
        Language::choose(QStringLiteral("Analysiere Assets"), QStringLiteral("Analyzing assets"));
    const auto log = [&](const QString& message) { context.log(LogEntryType::info, message); };

    PlanTable plans;
    std::int64_t index = 0;
    const auto total = std::int64_t(usedIntervals.size());
    for (const auto& [id, intervals] : usedIntervals) {
        context.progress(index++, total, label);

        const std::optional<UsedRangeAnalysis::AssetInfo> info = analysis.lookupAssetInfo(id);
        if (!info) {
            log(QStringLiteral("  ⚠️ Asset ") + id + QStringLiteral(" nicht in <resources> gefunden"));
            continue;
        }
        const QString ext = extensionOf(info->path);
        if (!trimmableExtensions().count(ext))
            continue;
        // ffmpeg only ever reads a regular local file; anything else is left to the copy.
        const std::optional<QString> localPath = MediaPath::localFile(info->originalSrc, documentFolder);
        if (!localPath) {
            log(QStringLiteral("  ⚠️ Asset ") + id + QStringLiteral(": Quelle '") + info->originalSrc +
                QStringLiteral("' ist keine lokale Datei → übersprungen"));
            continue;
        }

        const auto assetRoles = roles.find(id);
        const QString roleText =
            assetRoles == roles.end()
                ? QStringLiteral("—")
                : QStringList(assetRoles->second.begin(), assetRoles->second.end()).join(u", ");
        log(QStringLiteral("  → Asset ") + id + QStringLiteral(" [.") + ext + QStringLiteral("]: Rollen=[") +
            roleText + QStringLiteral("] → Trim-Kandidat"));

        if (const auto verdict = verdicts.find(id); verdict != verdicts.end()) {
            const TimeMapStatus& status = verdict->second;
            if (status.kind == TimeMapStatus::Kind::nonLinearRamp) {
                log(QStringLiteral("  ⚠️ Asset ") + id +
                    QStringLiteral(
                        " hat echte Speed-Ramp (≥3 Punkte oder verschobener Nullpunkt) → übersprungen, "
                        "nur kopiert"));
                continue;
            }
            if (status.kind == TimeMapStatus::Kind::linearConsistent)
                log(QStringLiteral("  → Asset ") + id +
                    QStringLiteral(": lineares Speed-Adjustment, Faktor=") + status.factor.fcpxmlString() +
                    QStringLiteral(" (") + seconds(status.factor) +
                    QStringLiteral(") — Trim mit Faktor-Korrektur"));
            else if (status.kind == TimeMapStatus::Kind::linearMixed)
                log(QStringLiteral("  → Asset ") + id +
                    QStringLiteral(": mehrere lineare Speed-Faktoren — Trim mit Faktor-Korrektur pro Clip"));
        }

        if (splitEdits.count(id)) {
            log(QStringLiteral("  ⚠️ Asset ") + id +
                QStringLiteral(" hat J/L-Cut mit angrenzender Transition → übersprungen, nur kopiert "
                               "(FCP-Import-Klemmung der Audio-Wanne)"));
            continue;
        }
        // Clip times of timecoded media count from the asset's start, ffmpeg seeks from
        // the file's zero: a cut would keep the wrong frames.
        const Rational assetStart = FCPXMLTime::time(analysis.assetElement(id), "start");
        if (!assetStart.isZero()) {
            log(QStringLiteral("  ⚠️ Asset ") + id + QStringLiteral(": Asset-Start ") +
                assetStart.fcpxmlString() +
                QStringLiteral(" ≠ 0 (Timecode-Medium) → übersprungen, nur kopiert"));
            continue;
        }
        // The time rewrite moves only timeline clips; any other user would point into the cut file.
        if (const auto other = otherReferences.find(id); other != otherReferences.end()) {
            log(QStringLiteral("  ⚠️ Asset ") + id + QStringLiteral(": auch von <") + other->second +
                QStringLiteral("> außerhalb der Timeline-Clips referenziert → übersprungen, nur kopiert"));
            continue;
        }

        const Rational& duration = info->duration;
        const bool inside = std::all_of(intervals.begin(), intervals.end(), [&](const Segment& interval) {
            return interval.first >= Rational() && interval.second <= duration &&
                   interval.first < interval.second;
        });
        if (!inside) {
            log(QStringLiteral("  ⚠️ Asset ") + id +
                QStringLiteral(": Intervall liegt außerhalb assetDuration=") + duration.fcpxmlString() +
                QStringLiteral(" (kaputtes/offline FCPXML?) → übersprungen, nur kopiert"));
            continue;
        }
        if (duration < minSegment) {
            log(QStringLiteral("  → Asset ") + id + QStringLiteral(": Originallänge ") +
                duration.fcpxmlString() + QStringLiteral(" < minSegment ") + minSegment.fcpxmlString() +
                QStringLiteral(" → übersprungen"));
            continue;
        }

        log(QStringLiteral("  → Asset ") + id + QStringLiteral(" [.") + ext +
            QStringLiteral("]: assetDuration=") + duration.fcpxmlString() + QStringLiteral(" (") +
            seconds(duration) + QStringLiteral("s), ") + QString::number(intervals.size()) +
            QStringLiteral(" intervals"));
        for (std::size_t k = 0; k < intervals.size(); ++k)
            log(rangeLine(u'[' + QString::number(k) + u']', intervals[k]));

        const Segments merged = IntervalMerger::merge(intervals, duration, handle, handle, kMergeGap);
        for (std::size_t k = 0; k < merged.size(); ++k)
            log(rangeLine(QStringLiteral("merged[") + QString::number(k) + u']', merged[k]));

        Segments segments = merged;
        if (const auto frame = assetFrameDuration(id, document)) {
            for (Segment& segment : segments)
                segment = {segment.first.flooredToFrame(*frame), segment.second.ceiledToFrame(*frame)};
            log(segments == merged
                    ? QStringLiteral("       Frame-Grid-Snap: Alle Segmente bereits frame-aligned")
                    : QStringLiteral("       Frame-Grid-Snap aktiv (Details beim Trim)"));
        } else {
            log(QStringLiteral(
                "       Frame-Grid-Snap: frameDuration nicht ermittelbar, Segmente unverändert"));
        }

        Rational kept;
        for (const Segment& segment : segments)
            kept = kept + (segment.second - segment.first);
        const Rational saving = duration - kept;
        if (saving < kMinimumSaving) {
            log(QStringLiteral("  → Asset ") + id + QStringLiteral(": keine nennenswerte Einsparung (") +
                saving.fcpxmlString() + QStringLiteral(") → übersprungen"));
            continue;
        }

        TrimPlan plan;
        plan.assetID = id;
        plan.originalPath = *localPath;
        plan.originalSrc = info->originalSrc;
        plan.duration = duration;
        plan.hasAudio = info->hasAudio;
        plan.segments = segments;
        plan.originalSegments = merged;
        plans[id] = plan;
        const double percent = saving.doubleValue() / duration.doubleValue() * 100;
        log(QStringLiteral("  → Asset ") + id + QStringLiteral(": ") + QString::number(segments.size()) +
            QStringLiteral(" Segment(e), Einsparung: ") + saving.fcpxmlString() + QStringLiteral(" (") +
            percentText(percent) + QStringLiteral("%)") +
            (info->hasAudio ? QString() : QStringLiteral(" [Video-only]")));
    }
    return plans;
}

} // namespace collatix
