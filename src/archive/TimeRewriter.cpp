#include "archive/TimeRewriter.h"

#include "model/AssetMedia.h"
#include "archive/ArchiveExportContext.h"
#include "archive/FFProbe.h"
#include "model/FCPXMLTime.h"
#include "model/Text.h"
#include "model/XmlWalk.h"
#include "platform/Error.h"
#include "platform/Language.h"
#include "platform/RunInterrupted.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace collatix {

namespace {

bool named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

QString text(const Rational& value) {
    return value.fcpxmlString();
}

void setTime(pugi::xml_node element, const char* name, const Rational& value) {
    char buffer[Rational::kTextCapacity];
    value.writeFcpxml(buffer);
    FCPXMLIO::setAttribute(element, name, buffer);
}

// One comparison of lengths rules out most names; each element's name is read once.
template <std::size_t N> bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

QString attributeOr(const pugi::xml_node& element, const char* name, const QString& fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? QString::fromUtf8(attribute.value()) : fallback;
}

bool isMatchingClip(const pugi::xml_node& element, const QByteArray& assetID) {
    if (!named(element, "asset-clip"))
        return false;
    const pugi::xml_attribute ref = element.attribute("ref");
    if (!ref || assetID != ref.value())
        return false;
    return !named(element.parent(), "event");
}

// Children that carry a start in the clip's own time and move with it. Chapter markers
// write the warning the editor knows; the others name their element in the same line.
bool isMarkerLike(const pugi::xml_node& child) {
    static constexpr std::string_view names[] = {"chapter-marker", "marker", "keyword", "rating",
                                                 "analysis-marker"};
    return child.type() == pugi::node_element && isOneOf(child.name(), names);
}

// Story elements below a clip have a time base of their own; their keyframes are theirs.
bool isStoryElement(std::string_view name) {
    static constexpr std::string_view names[] = {
        "asset-clip", "clip", "ref-clip", "mc-clip",    "sync-clip", "title",       "video",
        "audio",      "gap",  "spine",    "transition", "caption",   "live-drawing"};
    return isOneOf(name, names);
}

// Keyframes of the clip's own effects and adjustments are in the clip's time: the whole
// curve moves by the start's difference, so the interpolation between them is kept.
void shiftKeyframes(pugi::xml_node clip, const Rational& difference) {
    XmlWalk::elements(clip, [&](pugi::xml_node node) {
        const std::string_view name = node.name();
        if (isStoryElement(name) || name == "timeMap")
            return false;
        if (name == "keyframe") {
            if (const auto time = Rational::parseUtf8(node.attribute("time").value()))
                setTime(node, "time", *time + difference);
            return false;
        }
        return true;
    });
}

// Where a time of the full file lies in the cut file. Each segment starts on a frame of
// the source and lands, first frame first, where the pieces before it end; rounding to a
// frame would show a neighbouring one. What lies before a segment is summed once per
// asset, as far as a time has needed it, not once per time.
class SegmentLanding {
public:
    SegmentLanding(const TrimPlan::Segments& segments, const std::vector<Rational>& drifts)
        : m_segments(segments), m_drifts(drifts) {
        m_ordered = true;
        for (std::size_t k = 0; k < segments.size() && m_ordered; ++k)
            m_ordered = segments[k].first <= segments[k].second &&
                        (k == 0 || segments[k - 1].second < segments[k].first);
    }

    std::optional<Rational> operator()(const Rational& t) const {
        const std::optional<std::size_t> k = segmentOf(t);
        if (!k)
            return std::nullopt;
        const Passed& passed = passedBefore(*k);
        return ((t - m_segments[*k].first) + passed.length) + passed.drift;
    }

private:
    // The first segment that holds t. Segments in order and apart hold a time in one of
    // them at most: that one is found by halving.
    std::optional<std::size_t> segmentOf(const Rational& t) const {
        if (m_ordered) {
            const auto after =
                std::upper_bound(m_segments.begin(), m_segments.end(), t,
                                 [](const Rational& x, const auto& segment) { return x < segment.first; });
            if (after == m_segments.begin() || !(t <= std::prev(after)->second))
                return std::nullopt;
            return std::size_t(std::prev(after) - m_segments.begin());
        }
        for (std::size_t k = 0; k < m_segments.size(); ++k)
            if (m_segments[k].first <= t && t <= m_segments[k].second)
                return k;
        return std::nullopt;
    }

    struct Passed {
        Rational length;
        Rational drift;
    };
    const Passed& passedBefore(std::size_t k) const {
        if (m_passed.empty())
            m_passed.push_back({});
        while (m_passed.size() <= k) {
            const std::size_t j = m_passed.size() - 1;
            Passed next = m_passed.back();
            next.length = next.length + (m_segments[j].second - m_segments[j].first);
            if (j < m_drifts.size())
                next.drift = next.drift + m_drifts[j];
            m_passed.push_back(next);
        }
        return m_passed[k];
    }

    const TrimPlan::Segments& m_segments;
    const std::vector<Rational>& m_drifts;
    bool m_ordered = false;
    mutable std::vector<Passed> m_passed;
};

struct ClipMapping {
    const SegmentLanding& landing;
    std::optional<FCPXMLTime::LinearSpeedMap> speed;

    std::optional<Rational> operator()(const Rational& x) const {
        if (!speed)
            return landing(x);
        const auto mapped = landing(x * speed->factor);
        if (!mapped)
            return std::nullopt;
        return *mapped / speed->factor;
    }
};

// One matching clip: its start, connected clips, audio start, markers, keyframes and time map.
void rewriteClip(pugi::xml_node clip, const QString& assetID, const ClipMapping& map,
                 const Rational& newDuration, const ArchiveExportContext& context) {
    const Rational oldStart = FCPXMLTime::time(clip, "start");
    const std::optional<Rational> newStart = map(oldStart);
    if (!newStart) {
        context.log(
            LogEntryType::error,
            QStringLiteral("  ✗ %1 asset-clip @ %2: liegt außerhalb aller Segmente — FCP wird diesen Clip "
                           "nicht auflösen können!")
                .arg(assetID, text(oldStart)));
        return;
    }
    setTime(clip, "start", *newStart);
    const Rational difference = *newStart - oldStart;
    TimeRewriter(context).rewriteLaneOffsets(clip, difference);

    if (const pugi::xml_attribute audio = clip.attribute("audioStart")) {
        if (const auto audioStart = Rational::parseUtf8(audio.value())) {
            if (const auto mapped = map(*audioStart)) {
                setTime(clip, "audioStart", *mapped);
                context.log(LogEntryType::info,
                            QStringLiteral("  → ") + assetID + QStringLiteral(" asset-clip: audioStart ") +
                                text(*audioStart) + QStringLiteral(" → ") + text(*mapped));
            } else {
                context.log(
                    LogEntryType::info,
                    QStringLiteral("  ⚠ %1 audioStart @ %2 liegt außerhalb aller Segmente — unverändert "
                                   "gelassen")
                        .arg(assetID, text(*audioStart)));
            }
        }
    }

    for (pugi::xml_node child = clip.first_child(); child; child = child.next_sibling()) {
        if (!isMarkerLike(child))
            continue;
        const Rational start = FCPXMLTime::time(child, "start");
        if (const auto mapped = map(start)) {
            setTime(child, "start", *mapped);
        } else {
            context.log(LogEntryType::info,
                        QStringLiteral("  ⚠ %1 @ %2 liegt außerhalb aller Segmente — unverändert gelassen")
                            .arg(QString::fromUtf8(child.name()), text(start)));
        }
    }

    shiftKeyframes(clip, difference);

    if (map.speed) {
        TimeRewriter::rewriteTimeMap(clip, newDuration, map.speed->factor);
        context.log(LogEntryType::info,
                    QStringLiteral("  → ") + assetID +
                        QStringLiteral(" asset-clip: TimeMap neu geschrieben (Source 0..") +
                        text(newDuration) + QStringLiteral(", Timeline 0..") +
                        text(newDuration / map.speed->factor) + u')');
    }
    context.log(LogEntryType::info, QStringLiteral("  → ") + assetID + QStringLiteral(" asset-clip: start ") +
                                        text(oldStart) + QStringLiteral(" → ") + text(*newStart));
}

void rewriteMatchingClip(pugi::xml_node clip, const QString& assetID, const SegmentLanding& landing,
                         const Rational& newDuration, const ArchiveExportContext& context) {
    const ClipMapping map{landing, FCPXMLTime::linearSpeedMap(clip)};
    rewriteClip(clip, assetID, map, newDuration, context);
}

Rational plannedLength(const TrimPlan::Segments& segments) {
    Rational sum;
    for (const auto& [start, end] : segments)
        sum = sum + (end - start);
    return sum;
}

} // namespace

std::optional<Rational> TimeRewriter::mapTimeThroughSegments(const Rational& t,
                                                             const TrimPlan::Segments& segments,
                                                             const std::vector<Rational>& drifts) {
    return SegmentLanding(segments, drifts)(t);
}

void TimeRewriter::rewriteLaneOffsets(pugi::xml_node clip, const Rational& startDifference) const {
    const ArchiveExportContext& context = m_context;
    for (pugi::xml_node child = clip.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !child.attribute("lane"))
            continue;
        const pugi::xml_attribute offsetAttribute = child.attribute("offset");
        if (!offsetAttribute)
            continue;
        const auto offset = Rational::parseUtf8(offsetAttribute.value());
        if (!offset)
            continue;
        const Rational shifted = *offset + startDifference;
        setTime(child, "offset", shifted);
        context.log(LogEntryType::info,
                    QStringLiteral("       ↳ Lane-Kind <") + QString::fromUtf8(child.name()) +
                        QStringLiteral(" lane=") + attributeOr(child, "lane", QStringLiteral("?")) +
                        QStringLiteral(" name='") + attributeOr(child, "name", QStringLiteral("?")) +
                        QStringLiteral("'>: offset ") + text(*offset) + QStringLiteral(" → ") +
                        text(shifted));
    }
}

void TimeRewriter::rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor) {
    pugi::xml_node timeMap = clip.child("timeMap");
    if (!timeMap)
        return;
    for (pugi::xml_node point = timeMap.child("timept"); point;) {
        const pugi::xml_node next = point.next_sibling("timept");
        timeMap.remove_child(point);
        point = next;
    }
    pugi::xml_node first = timeMap.append_child("timept");
    first.append_attribute("time").set_value("0s");
    first.append_attribute("value").set_value("0s");
    first.append_attribute("interp").set_value("smooth2");
    pugi::xml_node second = timeMap.append_child("timept");
    second.append_attribute("time").set_value(text(newDuration / factor).toUtf8().constData());
    second.append_attribute("value").set_value(text(newDuration).toUtf8().constData());
    second.append_attribute("interp").set_value("smooth2");
}

void TimeRewriter::rewriteClipTimes(pugi::xml_node element, const QString& assetID,
                                    const TrimPlan::Segments& segments, const std::vector<Rational>& drifts,
                                    const Rational& newDuration) const {
    const ArchiveExportContext& context = m_context;
    const QByteArray id = assetID.toUtf8();
    const SegmentLanding landing(segments, drifts);
    if (isMatchingClip(element, id))
        rewriteMatchingClip(element, assetID, landing, newDuration, context);
    XmlWalk::elements(element, [&](pugi::xml_node node) {
        if (isMatchingClip(node, id))
            rewriteMatchingClip(node, assetID, landing, newDuration, context);
        return true;
    });
}

QCoro::Task<> TimeRewriter::updateTimeAttributes(const TrimPlanner::PlanTable& plans,
                                                 const CutFiles& cutFiles, const SegmentDrifts& segmentDrifts,
                                                 const DurationProbe& probe) {
    const ArchiveExportContext& context = m_context;
    const pugi::xml_node root =
        context.xmlDocument ? context.xmlDocument->document_element() : pugi::xml_node();
    if (!root)
        co_return;
    const pugi::xml_node resources = AssetMedia::resources(root);
    if (!resources)
        co_return;

    // One walk finds the clips of every cut asset, in document order; renaming a time
    // never changes which clips match, so this equals one walk per asset.
    std::map<QByteArray, std::vector<pugi::xml_node>, std::less<>> clipsByAsset;
    for (const auto& [assetID, url] : cutFiles)
        clipsByAsset[assetID.toUtf8()];
    XmlWalk::elements(root, [&](pugi::xml_node node) {
        if (named(node, "asset-clip") && !named(node.parent(), "event")) {
            if (const pugi::xml_attribute ref = node.attribute("ref")) {
                const auto found = clipsByAsset.find(ref.value());
                if (found != clipsByAsset.end())
                    found->second.push_back(node);
            }
        }
        return true;
    });

    const auto total = std::int64_t(plans.size());
    std::int64_t index = 0;
    for (const auto& [assetID, plan] : plans) {
        context.progress(index++, total,
                         Language::choose(QStringLiteral("Aktualisiere Zeitattribute"),
                                          QStringLiteral("Updating time attributes")));
        const auto cut = cutFiles.find(assetID);
        if (cut == cutFiles.end())
            continue;

        Rational newDuration;
        try {
            std::optional<Rational> given;
            if (probe)
                given = probe(cut->second);
            // The cut still waits under its temporary name.
            const QString file =
                context.bundledAssets ? context.bundledAssets->currentPath(cut->second) : cut->second;
            if (given)
                newDuration = *given;
            else
                newDuration = co_await FFProbe::probeDuration(file);
            context.log(LogEntryType::info,
                        QStringLiteral("  → %1: ffprobe Dauer = %2").arg(assetID, text(newDuration)));
        } catch (const RunInterrupted&) {
            throw;
        } catch (const Error& error) {
            newDuration = plannedLength(plan.segments);
            context.log(LogEntryType::error,
                        QStringLiteral("  → %1: ffprobe fehlgeschlagen (%2), nutze nominale Dauer %3")
                            .arg(assetID, error.description(), text(newDuration)));
        }

        std::vector<Rational> drifts;
        if (plan.segments.size() == 1) {
            const Rational drift = newDuration - (plan.segments[0].second - plan.segments[0].first);
            drifts.push_back(drift);
            if (drift > Rational())
                context.log(
                    LogEntryType::info,
                    QStringLiteral("  → %1: Keyframe-Snap-Drift = %2 (%3s) — start-Werte werden korrigiert")
                        .arg(assetID, text(drift), Text::seconds(drift.doubleValue())));
        } else {
            const auto found = segmentDrifts.find(assetID);
            drifts = found != segmentDrifts.end() ? found->second
                                                  : std::vector<Rational>(plan.segments.size(), Rational());
            Rational sum;
            QStringList items;
            for (std::size_t k = 0; k < drifts.size(); ++k) {
                sum = sum + drifts[k];
                items << QStringLiteral("Seg%1=%2").arg(k + 1).arg(text(drifts[k]));
            }
            if (!drifts.empty() && sum > Rational())
                context.log(
                    LogEntryType::info,
                    QStringLiteral("  → %1: Multi-Segment-Drifts (%2), Gesamt=%3 — start-Werte werden "
                                   "segmentweise korrigiert")
                        .arg(assetID, items.join(QStringLiteral(", ")), text(sum)));
        }

        const QByteArray id = assetID.toUtf8();
        for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset")) {
            if (id != asset.attribute("id").value())
                continue;
            FCPXMLIO::setAttribute(asset, "duration", text(newDuration));
            for (pugi::xml_node rep = asset.child("media-rep"); rep; rep = rep.next_sibling("media-rep"))
                if (rep.attribute("duration"))
                    FCPXMLIO::setAttribute(rep, "duration", text(newDuration));
            break;
        }

        // The grid is reported as the log has always named it; the times are mapped exactly.
        const std::optional<Rational> frameGrid = TrimPlanning::formatFrameDuration(assetID, resources);
        if (frameGrid)
            context.log(LogEntryType::info,
                        QStringLiteral("  → %1: Source-Frame-Grid %2 (%3s/Frame) — start-Snap aktiv")
                            .arg(assetID, text(*frameGrid), Text::seconds(frameGrid->doubleValue())));
        else
            context.log(LogEntryType::info,
                        QStringLiteral("  → %1: Source-Frame-Grid nicht ermittelbar — start-Snap deaktiviert")
                            .arg(assetID));

        const SegmentLanding landing(plan.segments, drifts);
        for (const pugi::xml_node& clip : clipsByAsset[id])
            rewriteMatchingClip(clip, assetID, landing, newDuration, context);
    }
}

} // namespace collatix
