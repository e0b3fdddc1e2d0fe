/*
 * Moves the times in the document from the full media files to their cut files. For each planned
 * asset with a cut file, the length is settled first, then the drifts, then the asset's own
 * durations, and last its clips. A clip goes through decideClip, which reads the old times and
 * computes the new ones, then apply, which writes them, then writeLines, which logs from the kept
 * values. That order matters, because every shift is the difference between the old start and the
 * new one. SegmentLanding does the mapping for starts, audio starts and markers.
 */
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

// Formats into a buffer on the stack, so writing a time needs no QString.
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
    // An asset-clip directly below an event stands in no timeline and keeps its times; one inside
    // a spine matches.
    return !named(element.parent(), "event");
}

// Every timeline asset-clip of the asset at or below element, in document order.
template <typename Visit>
void forEachMatchingClip(const pugi::xml_node& element, const QByteArray& id, Visit&& visit) {
    if (isMatchingClip(element, id))
        visit(element);
    XmlWalk::elements(element, [&](pugi::xml_node node) {
        if (isMatchingClip(node, id))
            visit(node);
        // The walk goes on below a match, because a connected clip of the same asset can sit
        // inside another.
        return true;
    });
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
        // The clip's timeMap is passed over here; for a clip of constant speed, rewriteTimeMap
        // replaces its points instead.
        if (isStoryElement(name) || name == "timeMap")
            return false;
        if (name == "keyframe") {
            // When the start goes from 100s to 10s the difference is -90s, and a keyframe at 103s
            // goes to 13s. A time that does not parse is left as it stands.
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
        // Segments must be strictly apart for the search by halving. With 0s to 5s and 5s to 9s,
        // the time 5s lies in both, so m_ordered becomes false and the linear search picks the
        // earlier one.
        for (std::size_t k = 0; k < segments.size() && m_ordered; ++k)
            m_ordered = segments[k].first <= segments[k].second &&
                        (k == 0 || segments[k - 1].second < segments[k].first);
    }

    std::optional<Rational> operator()(const Rational& t) const {
        const std::optional<std::size_t> k = segmentOf(t);
        if (!k)
            return std::nullopt;
        const Passed& passed = passedBefore(*k);
        // With segments 10s to 20s and 50s to 60s and drifts of 1/2s and 0s, the time 55s is 5s
        // into the second segment; the 10s and the 1/2s passed before it bring it to 15 1/2s. A
        // segment's own drift does not move the times within it, only those in later segments.
        return ((t - m_segments[*k].first) + passed.length) + passed.drift;
    }

private:
    // The first segment that holds t. Segments in order and apart hold a time in one of
    // them at most: that one is found by halving.
    std::optional<std::size_t> segmentOf(const Rational& t) const {
        if (m_ordered) {
            // upper_bound gives the first segment that starts after t, so the one before it is the
            // sole candidate. For 30s and the segments 10s to 20s and 50s to 60s that candidate
            // ends at 20s, and the result is none. Both ends of a segment belong to it.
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

    // The summed lengths and drifts of the segments that come before one segment; the entry for
    // the first segment is zero.
    struct Passed {
        Rational length;
        Rational drift;
    };
    // Extends the sums up to entry k and keeps them for later times. The reference returned may
    // dangle once a later call makes the list grow, so it has to be used at once. The list also
    // grows inside const calls, so one landing must not be used from two threads at a time.
    const Passed& passedBefore(std::size_t k) const {
        if (m_passed.empty())
            m_passed.push_back({});
        while (m_passed.size() <= k) {
            const std::size_t j = m_passed.size() - 1;
            Passed next = m_passed.back();
            next.length = next.length + (m_segments[j].second - m_segments[j].first);
            // A list of drifts shorter than the segments is allowed; a segment without an entry
            // adds no drift.
            if (j < m_drifts.size())
                next.drift = next.drift + m_drifts[j];
            m_passed.push_back(next);
        }
        return m_passed[k];
    }

    // Held by reference: the caller's segments and drifts must outlive the landing and stay
    // unchanged, or the kept sums no longer fit them.
    const TrimPlan::Segments& m_segments;
    const std::vector<Rational>& m_drifts;
    bool m_ordered = false;
    mutable std::vector<Passed> m_passed;
};

// Maps a time as the clip writes it. Without a constant speed that is already a time of the file;
// with one, it must be turned into file time and back around the landing.
struct ClipMapping {
    const SegmentLanding& landing;
    std::optional<FCPXMLTime::LinearSpeedMap> speed;

    std::optional<Rational> operator()(const Rational& x) const {
        if (!speed)
            return landing(x);
        // With factor 2 and the segments 10s to 20s and 50s to 60s without drift, a clip time of
        // 26s is 52s in the file, lands at 12s in the cut and is written as 6s.
        const auto mapped = landing(x * speed->factor);
        if (!mapped)
            return std::nullopt;
        return *mapped / speed->factor;
    }
};

// One matching clip: its start, connected clips, audio start and markers, read before
// anything of it is written.
// Into a value the caller keeps from clip to clip, so a long timeline allocates its
// lists once.
void decideClip(const pugi::xml_node& clip, const QString& assetID, const SegmentLanding& landing,
                const Rational& newDuration, ClipRetime& retime) {
    const ClipMapping map{landing, FCPXMLTime::linearSpeedMap(clip)};
    // The caller may pass the value of the previous clip, so everything optional is emptied before
    // the early return below; otherwise that clip's markers or audio start would carry over into
    // this one.
    retime.laneOffsets.clear();
    retime.audioStart.reset();
    retime.markers.clear();
    retime.speedFactor.reset();
    retime.assetID = assetID;
    retime.clip = clip;
    retime.newDuration = newDuration;
    retime.oldStart = FCPXMLTime::time(clip, "start");
    retime.newStart = map(retime.oldStart);
    // A start outside every segment settles the whole clip: nothing of it is written, not even its
    // connected clips, and writeLines gives a single error.
    if (!retime.newStart)
        return;
    // A connected clip's offset counts in this clip's time, so it takes the same difference as the
    // start and stays in place on the timeline. If the start goes from 100s to 10s, an offset of
    // 103s becomes 13s, still 3s after the start.
    const Rational difference = *retime.newStart - retime.oldStart;
    for (pugi::xml_node child = clip.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !child.attribute("lane"))
            continue;
        const pugi::xml_attribute offsetAttribute = child.attribute("offset");
        if (!offsetAttribute)
            continue;
        if (const auto offset = Rational::parseUtf8(offsetAttribute.value()))
            retime.laneOffsets.push_back({child, *offset, *offset + difference});
    }
    // The audio start is mapped on its own, as it may lie in another segment than the start.
    // Without a target it is still kept, so that the log can name it.
    if (const pugi::xml_attribute audio = clip.attribute("audioStart"))
        if (const auto audioStart = Rational::parseUtf8(audio.value()))
            retime.audioStart = ClipRetime::Move{clip, *audioStart, map(*audioStart)};
    for (pugi::xml_node child = clip.first_child(); child; child = child.next_sibling()) {
        if (!isMarkerLike(child))
            continue;
        // Markers are mapped one by one and not moved by the start's difference. With segments 10s
        // to 20s and 50s to 60s without drift, a start of 12s goes to 2s and a marker at 55s to
        // 15s; the difference of -10s would have put it at 45s.
        const Rational start = FCPXMLTime::time(child, "start");
        retime.markers.push_back({child, start, map(start)});
    }
    if (map.speed)
        retime.speedFactor = map.speed->factor;
}

// Keyframes and the time map follow the start; what lies outside every segment stays.
void apply(const ClipRetime& retime) {
    if (!retime.newStart)
        return;
    setTime(retime.clip, "start", *retime.newStart);
    // Lane moves can be dereferenced unchecked, since decideClip gives each one a target; the
    // audio start and the markers may lack one and are tested.
    for (const ClipRetime::Move& lane : retime.laneOffsets)
        setTime(lane.element, "offset", *lane.to);
    if (retime.audioStart && retime.audioStart->to)
        setTime(retime.clip, "audioStart", *retime.audioStart->to);
    for (const ClipRetime::Move& marker : retime.markers)
        if (marker.to)
            setTime(marker.element, "start", *marker.to);
    // The old start has to come from retime, because the attribute already holds the new one.
    shiftKeyframes(retime.clip, *retime.newStart - retime.oldStart);
    if (retime.speedFactor)
        TimeRewriting::rewriteTimeMap(retime.clip, retime.newDuration, *retime.speedFactor);
}

// Sums the pieces without any drift: 10s to 20s and 50s to 60s give 20s.
Rational plannedLength(const TrimPlan::Segments& segments) {
    Rational sum;
    for (const auto& [start, end] : segments)
        sum = sum + (end - start);
    return sum;
}

void logAll(const ArchiveExportContext& context, const LogLines& lines) {
    for (const LogLine& line : lines)
        context.log(line.type, line.message);
}

// The lines of one clip, in the order its times are rewritten.
template <typename Write> void writeLines(const ClipRetime& retime, Write&& write) {
    const QString& assetID = retime.assetID;
    if (!retime.newStart) {
        write(LogEntryType::error,
              QStringLiteral("  ✗ %1 asset-clip @ %2: liegt außerhalb aller Segmente — FCP wird diesen Clip "
                             "nicht auflösen können!")
                  .arg(assetID, text(retime.oldStart)));
        return;
    }
    const auto info = [&write](const QString& message) { write(LogEntryType::info, message); };
    // The times come from retime and not from the element, which already holds the new offset when
    // apply has run before.
    for (const ClipRetime::Move& lane : retime.laneOffsets)
        info(QStringLiteral("       ↳ Lane-Kind <") + QString::fromUtf8(lane.element.name()) +
             QStringLiteral(" lane=") + attributeOr(lane.element, "lane", QStringLiteral("?")) +
             QStringLiteral(" name='") + attributeOr(lane.element, "name", QStringLiteral("?")) +
             QStringLiteral("'>: offset ") + text(lane.from) + QStringLiteral(" → ") + text(*lane.to));
    if (const auto& audio = retime.audioStart) {
        if (audio->to)
            info(QStringLiteral("  → ") + assetID + QStringLiteral(" asset-clip: audioStart ") +
                 text(audio->from) + QStringLiteral(" → ") + text(*audio->to));
        else
            info(
                QStringLiteral("  ⚠ %1 audioStart @ %2 liegt außerhalb aller Segmente — unverändert gelassen")
                    .arg(assetID, text(audio->from)));
    }
    // Moved markers get no line of their own; only those left unchanged are reported.
    for (const ClipRetime::Move& marker : retime.markers)
        if (!marker.to)
            info(QStringLiteral("  ⚠ %1 @ %2 liegt außerhalb aller Segmente — unverändert gelassen")
                     .arg(QString::fromUtf8(marker.element.name()), text(marker.from)));
    if (retime.speedFactor)
        info(QStringLiteral("  → ") + assetID +
             QStringLiteral(" asset-clip: TimeMap neu geschrieben (Source 0..") + text(retime.newDuration) +
             QStringLiteral(", Timeline 0..") + text(retime.newDuration / *retime.speedFactor) + u')');
    info(QStringLiteral("  → ") + assetID + QStringLiteral(" asset-clip: start ") + text(retime.oldStart) +
         QStringLiteral(" → ") + text(*retime.newStart));
}

} // namespace

namespace TimeRewriting {

std::optional<Rational> mapTimeThroughSegments(const Rational& t, const TrimPlan::Segments& segments,
                                               const std::vector<Rational>& drifts) {
    // Builds the sums anew for a single time. Code that maps many times of one asset should keep
    // one SegmentLanding, as the clip rewrites do.
    return SegmentLanding(segments, drifts)(t);
}

void rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor) {
    pugi::xml_node timeMap = clip.child("timeMap");
    if (!timeMap)
        return;
    for (pugi::xml_node point = timeMap.child("timept"); point;) {
        // The next point is fetched before the removal, because a removed node no longer leads to
        // its siblings.
        const pugi::xml_node next = point.next_sibling("timept");
        timeMap.remove_child(point);
        point = next;
    }
    // Two points describe one constant speed from zero to the end of the cut. A new duration of
    // 20s at factor 2 gives the second point time 10s and value 20s.
    pugi::xml_node first = timeMap.append_child("timept");
    first.append_attribute("time").set_value("0s");
    first.append_attribute("value").set_value("0s");
    first.append_attribute("interp").set_value("smooth2");
    pugi::xml_node second = timeMap.append_child("timept");
    second.append_attribute("time").set_value(text(newDuration / factor).toUtf8().constData());
    second.append_attribute("value").set_value(text(newDuration).toUtf8().constData());
    second.append_attribute("interp").set_value("smooth2");
}

std::vector<ClipRetime> decideClips(const pugi::xml_node& element, const QString& assetID,
                                    const TrimPlan::Segments& segments, const std::vector<Rational>& drifts,
                                    const Rational& newDuration) {
    const SegmentLanding landing(segments, drifts);
    std::vector<ClipRetime> decided;
    forEachMatchingClip(element, assetID.toUtf8(), [&](const pugi::xml_node& clip) {
        // Every clip gets a fresh entry here, as the results are returned together. They hold
        // nodes of the document, so they are of use only while it lives.
        decideClip(clip, assetID, landing, newDuration, decided.emplace_back());
    });
    return decided;
}

LogLines logLines(const ClipRetime& retime) {
    LogLines lines;
    writeLines(retime, [&lines](LogEntryType type, const QString& message) {
        lines.push_back({type, message});
    });
    return lines;
}

AssetRetime decideAsset(const TrimPlan& plan, const std::optional<Rational>& measured,
                        const QString& probeFailure, const SegmentDrifts& segmentDrifts,
                        const pugi::xml_node& resources) {
    AssetRetime retime;
    retime.assetID = plan.assetID;
    // A measured length wins over the plan. Without one the planned sum stands in, and the probe's
    // failure goes along for the log.
    if (measured) {
        retime.newDuration = *measured;
    } else {
        retime.newDuration = plannedLength(plan.segments);
        retime.probeFailure = probeFailure;
    }
    retime.oneSegment = plan.segments.size() == 1;
    if (retime.oneSegment) {
        // With one segment, the whole difference in length belongs to it: 10 1/2s measured for 10s
        // to 20s is a drift of 1/2s. Without a measurement both lengths are the planned one and
        // the drift is zero. The table of segment drifts is not asked.
        retime.drifts.push_back(retime.newDuration - (plan.segments[0].second - plan.segments[0].first));
    } else {
        // A total length cannot tell which of several segments drifted, so the drifts come from
        // the table; an asset missing there gets a zero for each segment.
        const auto found = segmentDrifts.find(plan.assetID);
        retime.drifts = found != segmentDrifts.end()
                            ? found->second
                            : std::vector<Rational>(plan.segments.size(), Rational());
    }
    // The grid is reported as the log has always named it; the times are mapped exactly.
    retime.frameGrid = TrimPlanning::formatFrameDuration(plan.assetID, resources);
    return retime;
}

LogLines logLines(const AssetRetime& retime) {
    const QString& assetID = retime.assetID;
    LogLines lines;
    const auto info = [&lines](const QString& message) { lines.push_back({LogEntryType::info, message}); };
    if (retime.probeFailure)
        lines.push_back({LogEntryType::error,
                         QStringLiteral("  → %1: ffprobe fehlgeschlagen (%2), nutze nominale Dauer %3")
                             .arg(assetID, *retime.probeFailure, text(retime.newDuration))});
    else
        info(QStringLiteral("  → %1: ffprobe Dauer = %2").arg(assetID, text(retime.newDuration)));

    if (retime.oneSegment) {
        // Relies on decideAsset, which puts exactly one drift in the list whenever oneSegment is
        // set; front() on an empty list would be undefined.
        const Rational& drift = retime.drifts.front();
        if (drift > Rational())
            info(QStringLiteral("  → %1: Keyframe-Snap-Drift = %2 (%3s) — start-Werte werden korrigiert")
                     .arg(assetID, text(drift), Text::seconds(drift.doubleValue())));
    } else {
        Rational sum;
        QStringList items;
        for (std::size_t k = 0; k < retime.drifts.size(); ++k) {
            sum = sum + retime.drifts[k];
            items << QStringLiteral("Seg%1=%2").arg(k + 1).arg(text(retime.drifts[k]));
        }
        // The line depends on the sum, so drifts that cancel out or come to less than zero are not
        // logged.
        if (!retime.drifts.empty() && sum > Rational())
            info(QStringLiteral("  → %1: Multi-Segment-Drifts (%2), Gesamt=%3 — start-Werte werden "
                                "segmentweise korrigiert")
                     .arg(assetID, items.join(QStringLiteral(", ")), text(sum)));
    }

    if (retime.frameGrid)
        info(QStringLiteral("  → %1: Source-Frame-Grid %2 (%3s/Frame) — start-Snap aktiv")
                 .arg(assetID, text(*retime.frameGrid), Text::seconds(retime.frameGrid->doubleValue())));
    else
        info(QStringLiteral("  → %1: Source-Frame-Grid nicht ermittelbar — start-Snap deaktiviert")
                 .arg(assetID));
    return lines;
}

} // namespace TimeRewriting

// Must run once per asset and element. A second run would take the new starts for times of the
// full file and map them again.
void TimeRewriter::rewriteClipTimes(pugi::xml_node element, const QString& assetID,
                                    const TrimPlan::Segments& segments, const std::vector<Rational>& drifts,
                                    const Rational& newDuration) const {
    const SegmentLanding landing(segments, drifts);
    ClipRetime retime;
    forEachMatchingClip(element, assetID.toUtf8(), [&](const pugi::xml_node& clip) {
        decideClip(clip, assetID, landing, newDuration, retime);
        apply(retime);
        writeLines(retime,
                   [this](LogEntryType type, const QString& message) { m_context.log(type, message); });
    });
}

// The plans, cut files, drifts and probe are held by reference while the coroutine waits for
// ffprobe, so the caller must keep them alive until the task has finished.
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
    // An entry is made for every cut asset beforehand, so the walk can tell by a failed find that
    // a clip's asset was not cut, and skip it.
    for (const auto& [assetID, url] : cutFiles)
        clipsByAsset[assetID.toUtf8()];
    XmlWalk::elements(root, [&](pugi::xml_node node) {
        if (named(node, "asset-clip") && !named(node.parent(), "event")) {
            if (const pugi::xml_attribute ref = node.attribute("ref")) {
                // The transparent std::less<> lets the attribute's text be looked up without
                // making a QByteArray for each clip.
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
        // Progress counts the plans without a cut file too, so the index keeps pace with the
        // total.
        context.progress(index++, total,
                         Language::choose(QStringLiteral("Aktualisiere Zeitattribute"),
                                          QStringLiteral("Updating time attributes")));
        const auto cut = cutFiles.find(assetID);
        // Without a cut file the document keeps the times of the full file for this asset.
        if (cut == cutFiles.end())
            continue;

        std::optional<Rational> measured;
        QString probeFailure;
        try {
            if (probe)
                measured = probe(cut->second);
            // The cut still waits under its temporary name.
            const QString file =
                context.bundledAssets ? context.bundledAssets->currentPath(cut->second) : cut->second;
            // ffprobe runs only if the caller's probe is empty or returned none; if that probe
            // throws, control goes to the handlers and ffprobe is not tried.
            if (!measured)
                measured = co_await FFProbe::probeDuration(file);
        } catch (const RunInterrupted&) {
            // An interruption is passed on ahead of the Error handler, so that a stopped run does
            // not continue with planned lengths.
            throw;
        } catch (const Error& error) {
            // An empty measurement tells decideAsset to use the planned length and to keep the
            // failure text; the run goes on.
            measured.reset();
            probeFailure = error.description();
        }
        const AssetRetime asset =
            TimeRewriting::decideAsset(plan, measured, probeFailure, segmentDrifts, resources);
        logAll(context, TimeRewriting::logLines(asset));

        const QByteArray id = assetID.toUtf8();
        for (pugi::xml_node element = resources.child("asset"); element;
             element = element.next_sibling("asset")) {
            if (id != element.attribute("id").value())
                continue;
            // The asset's duration is written even if it had none, while a media-rep gets one only
            // where it already carries the attribute.
            FCPXMLIO::setAttribute(element, "duration", text(asset.newDuration));
            for (pugi::xml_node rep = element.child("media-rep"); rep; rep = rep.next_sibling("media-rep"))
                if (rep.attribute("duration"))
                    FCPXMLIO::setAttribute(rep, "duration", text(asset.newDuration));
            break;
        }

        // The landing refers to asset.drifts, so asset must stay alive and unchanged until the
        // clips below are done.
        const SegmentLanding landing(plan.segments, asset.drifts);
        ClipRetime retime;
        const auto log = [&context](LogEntryType type, const QString& message) {
            context.log(type, message);
        };
        // A clip names one asset in its ref, so its own start is mapped once over all plans. If it
        // is connected to another matching clip, its offset is moved with that parent, and the two
        // writes touch different attributes.
        for (const pugi::xml_node& clip : clipsByAsset[id]) {
            decideClip(clip, assetID, landing, asset.newDuration, retime);
            apply(retime);
            writeLines(retime, log);
        }
    }
}

} // namespace collatix
