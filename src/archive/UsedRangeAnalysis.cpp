/*
 * Reads an FCPXML document to find which stretches of each asset its timelines use and what stands
 * in the way of cutting them. collectUsedIntervals takes two steps over one list of clips: the
 * role filter admits refs, then the clips of admitted refs yield ranges in media time.
 * collectDocumentFacts gathers speed verdicts, roles, split edits and other users in a single
 * walk, with the same helpers as the separate functions, so both follow the same rules. Several
 * lookups use views into the document's own text as keys, so the document must not change during a
 * walk.
 */
#include "archive/UsedRangeAnalysis.h"

#include "model/AssetMedia.h"
#include "archive/ArchiveExportContext.h"
#include "archive/IdText.h"

#include "model/FCPXMLIO.h"
#include "model/FCPXMLTime.h"
#include "model/MediaPath.h"
#include "model/Text.h"
#include "model/TimeMap.h"
#include "model/XmlWalk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace collatix {

namespace {

// No role is selected, and the log goes nowhere.
const ArchiveExportContext& noContext() {
    static const ArchiveExportContext none;
    return none;
}

bool isNamed(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Clips in an event belong to the browser, not to a timeline.
bool isTimelineClip(const pugi::xml_node& element) {
    // Only a direct child of an event is left out; a clip deeper inside, in a project's spine for
    // example, counts. collectDocumentFacts repeats this test with the name and ref it has already
    // read, so the two must change together.
    return isNamed(element, "asset-clip") && element.attribute("ref") && !isNamed(element.parent(), "event");
}

QString text(const pugi::xml_attribute& attribute) {
    return QString::fromUtf8(attribute.value());
}

// The entry of a map keyed by decoded text, found by the attribute's bytes: the same bytes
// always decode to the same key, so a walk over many clips of few assets decodes and looks
// up each distinct ref once. The bytes belong to the document, which the walk leaves alone.
template <typename Map> class EntryByBytes {
public:
    explicit EntryByBytes(Map& map) : m_map(map) {}
    typename Map::mapped_type& operator[](const char* utf8) {
        auto [slot, fresh] = m_entries.try_emplace(std::string_view(utf8), nullptr);
        // The first sight of a ref also creates its map entry. The pointer stays good while other
        // keys are added, because inserting into a std::map moves no existing value.
        if (fresh)
            slot->second = &m_map[QString::fromUtf8(utf8)];
        return *slot->second;
    }

private:
    Map& m_map;
    std::unordered_map<std::string_view, typename Map::mapped_type*> m_entries;
};

QString nameOf(const pugi::xml_node& clip) {
    const pugi::xml_attribute name = clip.attribute("name");
    return name ? text(name) : QStringLiteral("?");
}

// The clip's videoRole as written, "Video" without one.
QString roleOf(const pugi::xml_node& clip) {
    const pugi::xml_attribute role = clip.attribute("videoRole");
    return role ? text(role) : QStringLiteral("Video");
}

// The element itself, then everything below it.
template <typename Visit> void walk(const pugi::xml_node& element, Visit&& visit) {
    // An empty handle visits nothing. A node that is no element is not visited itself, but the
    // elements below it are.
    if (!element)
        return;
    if (element.type() == pugi::node_element)
        visit(element);
    XmlWalk::elements(element, [&](pugi::xml_node node) {
        visit(node);
        return true;
    });
}

template <typename Visit> void walkTimelineClips(const pugi::xml_node& element, Visit&& visit) {
    walk(element, [&](pugi::xml_node node) {
        if (isTimelineClip(node))
            visit(node);
    });
}

} // namespace

// Cuts at the first dot that has text before it and lowers only the first piece:
// "Dialogue.Boom.Left" gives "dialogue.Boom.Left", while ".Video" and "Video." both give "video".
// Text without a piece, such as "..", comes back lowered as a whole.
QString UsedRangeAnalysis::mainRole(const QString& role) {
    QStringList pieces;
    QString current;
    bool splitOnce = false;
    for (qsizetype i = 0; i < role.size(); ++i) {
        if (role[i] != u'.') {
            current += role[i];
            continue;
        }
        if (current.isEmpty())
            continue; // an empty piece does not count
        pieces << current;
        current.clear();
        const QString rest = role.mid(i + 1);
        if (!rest.isEmpty())
            pieces << rest;
        splitOnce = true;
        break;
    }
    if (!splitOnce && !current.isEmpty())
        pieces << current;
    if (pieces.isEmpty())
        return Text::lowercased(role);
    if (pieces.size() == 1)
        return Text::lowercased(pieces[0]);
    return Text::lowercased(pieces[0]) + u'.' + pieces[1];
}

// Gives one key per role, so "Video" and "video" yield "video" twice; filterClips puts the keys
// into a set.
QStringList UsedRangeAnalysis::mainRoles(const std::set<QString>& roles) {
    QStringList keys;
    for (const QString& role : roles)
        keys << mainRole(role);
    return keys;
}

namespace {

// The time map of one timeline clip.
struct TimeMapKind {
    enum class Kind { linear, none, nonLinear };
    Kind kind = Kind::none;
    Rational factor; // only for linear
};

// A clip without a time map adds an entry too, so its ref still gets a verdict, noTimeMap. A map
// that linearSpeedMap does not accept counts as nonLinear.
void addTimeMap(const pugi::xml_node& clip, std::vector<TimeMapKind>& kinds) {
    TimeMapKind kind;
    if (clip.child("timeMap")) {
        if (const auto linear = FCPXMLTime::linearSpeedMap(clip))
            kind = {TimeMapKind::Kind::linear, linear->factor};
        else
            kind.kind = TimeMapKind::Kind::nonLinear;
    }
    kinds.push_back(kind);
}

void collectTimeMaps(const pugi::xml_node& element, std::map<QString, std::vector<TimeMapKind>>& kinds) {
    walkTimelineClips(element,
                      [&](pugi::xml_node clip) { addTimeMap(clip, kinds[text(clip.attribute("ref"))]); });
}

// Sums up the clips of each ref. One ramp outweighs all else. Clips without a map are passed over,
// so factors 2 and 2 beside an unmapped clip give linearConsistent with 2, while 2 and 1/2 give
// linearMixed.
UsedRangeAnalysis::TimeMapVerdicts verdictsOf(const std::map<QString, std::vector<TimeMapKind>>& kinds) {
    UsedRangeAnalysis::TimeMapVerdicts verdicts;
    for (const auto& [ref, list] : kinds) {
        UsedRangeAnalysis::TimeMapStatus status;
        std::vector<Rational> factors;
        bool ramp = false;
        for (const TimeMapKind& kind : list) {
            if (kind.kind == TimeMapKind::Kind::nonLinear)
                ramp = true;
            else if (kind.kind == TimeMapKind::Kind::linear)
                factors.push_back(kind.factor);
        }
        if (ramp) {
            status.kind = UsedRangeAnalysis::TimeMapStatus::Kind::nonLinearRamp;
        } else if (factors.empty()) {
            status.kind = UsedRangeAnalysis::TimeMapStatus::Kind::noTimeMap;
        } else if (std::all_of(factors.begin(), factors.end(),
                               [&](const Rational& f) { return f == factors[0]; })) {
            status = {UsedRangeAnalysis::TimeMapStatus::Kind::linearConsistent, factors[0]};
        } else {
            status.kind = UsedRangeAnalysis::TimeMapStatus::Kind::linearMixed;
        }
        verdicts[ref] = status;
    }
    return verdicts;
}

// The timeline clips at and below the element, in document order: what the walks of
// the role filter and the interval collection visit.
std::vector<pugi::xml_node> timelineClips(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> clips;
    walkTimelineClips(element, [&clips](pugi::xml_node clip) { clips.push_back(clip); });
    return clips;
}

// The role filter's verdict on one role as written, kept for each distinct text.
struct RoleVerdict {
    QString main; // the first piece, as logged
    bool included = false;
};

// Admits refs, not clips: one clip with a selected role brings its asset in, and collectIntervals
// then takes the ranges of all that asset's clips, including those logged here as skipped.
void filterClips(const std::vector<pugi::xml_node>& clips, std::set<QString>& admitted,
                 const ArchiveExportContext& context) {
    const QStringList keys = UsedRangeAnalysis::mainRoles(context.includedRoles);
    const std::set<QString> included(keys.begin(), keys.end());
    std::unordered_map<std::string_view, RoleVerdict> verdicts; // by the videoRole's text
    // An attribute's value is a C string and cannot contain a zero byte, so this key never clashes
    // with a written role, an empty one included. The length is needed: without it the view would
    // end before the zero byte and equal the empty role.
    const std::string_view noRole("\0", 1);                     // no attribute: "Video"
    std::unordered_set<std::string_view> admittedRefs;          // as bytes, inserted once
    for (const pugi::xml_node& clip : clips) {
        const pugi::xml_attribute attribute = clip.attribute("videoRole");
        const std::string_view key = attribute ? std::string_view(attribute.value()) : noRole;
        auto verdict = verdicts.find(key);
        if (verdict == verdicts.end()) {
            const QString role = roleOf(clip);
            QString main = role;
            // Takes the first non-empty piece; a role made only of dots stays as it is.
            // "Titles.Titles-1" gives main "Titles", which is looked up as "titles".
            for (const QString& piece : role.split(u'.', Qt::SkipEmptyParts)) {
                main = piece;
                break;
            }
            const bool in = included.count(UsedRangeAnalysis::mainRole(main)) > 0;
            verdict = verdicts.emplace(key, RoleVerdict{main, in}).first;
        }
        if (verdict->second.included) {
            const char* ref = clip.attribute("ref").value();
            if (admittedRefs.insert(ref).second)
                admitted.insert(QString::fromUtf8(ref));
            continue;
        }
        context.log(LogEntryType::info, QStringLiteral("  ⊗ Clip '") + nameOf(clip) +
                                            QStringLiteral("' (Rolle: ") + verdict->second.main +
                                            QStringLiteral(") übersprungen (Rolle nicht ausgewählt)"));
    }
}

// What collectIntervals needs of one ref, decoded and looked up once per distinct text.
struct AdmittedRef {
    QString ref;
    bool admitted = false;
    TrimPlan::Segments* intervals = nullptr; // none without an entry
};

// Appends one range per clip of an admitted ref, in document order and with overlaps and repeats
// left in; TrimPlanning::decide hands them to the merger later.
void collectIntervals(const std::vector<pugi::xml_node>& clips, const std::set<QString>& admitted,
                      UsedRangeAnalysis::UsedIntervals& intervals, const ArchiveExportContext& context) {
    std::unordered_map<std::string_view, AdmittedRef> refs;
    for (const pugi::xml_node& clip : clips) {
        const char* refBytes = clip.attribute("ref").value();
        auto [known, fresh] = refs.try_emplace(std::string_view(refBytes));
        if (fresh) {
            AdmittedRef& entry = known->second;
            entry.ref = QString::fromUtf8(refBytes);
            entry.admitted = admitted.count(entry.ref) > 0;
            // The pointer into the map stays valid because the loop adds no keys. A ref without an
            // entry is still logged, but its range is not stored.
            if (const auto found = intervals.find(entry.ref); found != intervals.end())
                entry.intervals = &found->second;
        }
        const AdmittedRef& entry = known->second;
        if (!entry.admitted)
            continue;
        const QString& ref = entry.ref;
        const QString name = nameOf(clip);
        const Rational start = FCPXMLTime::time(clip, "start");
        const Rational duration = FCPXMLTime::time(clip, "duration");
        const auto points = FCPXMLTime::timeMapPoints(clip);
        // Turns clip time into media time where the clip has a time map: at double speed 2..5
        // becomes 4..10. Without a map the value passes unchanged.
        const auto mapped = [&](const Rational& t) { return points ? TimeMap{*points}.map(t) : t; };

        const Rational videoStart = mapped(start);
        // The end point itself is mapped, since a duration added after mapping would ignore the
        // speed. Under a falling map the end can come before the start, and decide turns such a
        // range away as outsideDuration.
        const Rational videoEnd = mapped(start + duration);
        Rational rangeStart = videoStart;
        Rational rangeEnd = videoEnd;

        const pugi::xml_attribute audioStartAttribute = clip.attribute("audioStart");
        const auto audioStart =
            audioStartAttribute ? Rational::parseUtf8(audioStartAttribute.value()) : std::nullopt;
        // An audioStart that cannot be parsed counts as absent, and an audioDuration without a
        // usable audioStart is not read.
        if (audioStart) {
            const Rational mappedAudioStart = mapped(*audioStart);
            const pugi::xml_attribute audioDurationAttribute = clip.attribute("audioDuration");
            const auto audioDuration =
                audioDurationAttribute ? Rational::parseUtf8(audioDurationAttribute.value()) : std::nullopt;
            // Without an audio duration the audio lasts as long as the mapped video range.
            const Rational audioEnd = audioDuration ? mapped(*audioStart + *audioDuration)
                                                    : mappedAudioStart + (videoEnd - videoStart);
            // Takes the outer bounds of picture and sound. For video 10..15 with audioStart 8 and
            // audioDuration 9 that is 8..17; without audioDuration the audio runs 8..13 and the
            // range is 8..15.
            rangeStart = mappedAudioStart < videoStart ? mappedAudioStart : videoStart;
            rangeEnd = videoEnd < audioEnd ? audioEnd : videoEnd;
            context.log(LogEntryType::info, QStringLiteral("  ℹ️ Split-Edit erkannt in '") + name +
                                                QStringLiteral("' (ref=") + ref +
                                                QStringLiteral("): video=[") + videoStart.fcpxmlString() +
                                                QStringLiteral("..") + videoEnd.fcpxmlString() +
                                                QStringLiteral("], gesamt=[") + rangeStart.fcpxmlString() +
                                                QStringLiteral("..") + rangeEnd.fcpxmlString() + u']');
        }

        if (entry.intervals)
            entry.intervals->emplace_back(rangeStart, rangeEnd);
        context.log(LogEntryType::info, QStringLiteral("  → Asset '") + ref + QStringLiteral("': Clip '") +
                                            name + QStringLiteral("' nutzt ") + rangeStart.fcpxmlString() +
                                            QStringLiteral(" - ") + rangeEnd.fcpxmlString() +
                                            QStringLiteral(" (Dauer: ") +
                                            (rangeEnd - rangeStart).fcpxmlString() + u')');
    }
}

} // namespace

// Enough for the asset lookups and collectDocumentFacts, which do not read the context.
// collectUsedIntervals admits no clip on such an analysis, as no role counts as selected.
UsedRangeAnalysis::UsedRangeAnalysis(const pugi::xml_document& document)
    : UsedRangeAnalysis(document, noContext()) {}

// The document cannot be copied and has to outlive the analysis. Nothing is cached here: each
// query reads the document anew.
UsedRangeAnalysis::UsedRangeAnalysis(const pugi::xml_document& document, const ArchiveExportContext& context)
    : m_document(document), m_context(context) {}

void UsedRangeAnalysis::filterClipsByRole(const pugi::xml_node& element, std::set<QString>& admitted) const {
    filterClips(timelineClips(element), admitted, m_context);
}

// Fills only entries that intervals already holds; the caller creates them first, as
// collectUsedIntervals does.
void UsedRangeAnalysis::collectClipIntervals(const pugi::xml_node& element, const std::set<QString>& admitted,
                                             UsedIntervals& intervals) const {
    collectIntervals(timelineClips(element), admitted, intervals, m_context);
}

UsedRangeAnalysis::UsedIntervals UsedRangeAnalysis::collectUsedIntervals() const {
    const pugi::xml_node root = m_document.document_element();
    if (!root)
        return {};
    // One walk: the filter and the collection visit the same clips in the same order.
    const std::vector<pugi::xml_node> clips = timelineClips(root);
    std::set<QString> admitted;
    filterClips(clips, admitted, m_context);
    UsedIntervals intervals;
    // Indexing creates an empty list for each admitted ref; without it collectIntervals would have
    // nowhere to store the ranges.
    for (const QString& ref : admitted)
        intervals[ref];
    collectIntervals(clips, admitted, intervals, m_context);
    return intervals;
}

UsedRangeAnalysis::TimeMapVerdicts UsedRangeAnalysis::analyzeTimeMaps() const {
    const pugi::xml_node root = m_document.document_element();
    if (!root)
        return {};
    std::map<QString, std::vector<TimeMapKind>> kinds;
    collectTimeMaps(root, kinds);
    return verdictsOf(kinds);
}

namespace {

// Looks only at direct children of a spine. In the order A, transition, B, C the clips A and B are
// neighbours of the transition and count if they carry an audioStart; C does not.
void addSplitEditsNextToTransitions(const pugi::xml_node& spine, std::set<QString>& assets) {
    if (!isNamed(spine, "spine"))
        return;
    // The element children in a window of three, each name compared once.
    const auto nextElement = [](pugi::xml_node node) {
        // Skips text and comments, so whitespace between two elements does not hide that they are
        // neighbours.
        while (node && node.type() != pugi::node_element)
            node = node.next_sibling();
        return node;
    };
    bool previousIsTransition = false;
    pugi::xml_node child = nextElement(spine.first_child());
    std::string_view name = child ? child.name() : std::string_view();
    while (child) {
        const pugi::xml_node next = nextElement(child.next_sibling());
        const std::string_view nextName = next ? next.name() : std::string_view();
        const bool nextIsTransition = next && nextName == "transition";
        if (name == "asset-clip" && (previousIsTransition || nextIsTransition) &&
            child.attribute("audioStart") && child.attribute("ref"))
            assets.insert(text(child.attribute("ref")));
        // Updated only after the test above, which needs the state of the element before.
        previousIsTransition = name == "transition";
        child = next;
        name = nextName;
    }
}

// Keeps the role as written, without mainRole. An empty videoRole adds nothing and creates no
// entry for the ref, so decide may find no roles.
void addAssetRole(const pugi::xml_node& clip, UsedRangeAnalysis::AssetRoles& roles) {
    const QString role = roleOf(clip);
    if (!role.isEmpty())
        roles[text(clip.attribute("ref"))].insert(role);
}

// addAssetRole over a whole document: each distinct pair of ref and role text, as bytes,
// is decoded and inserted once; inserting it again would change nothing.
class AssetRoleCollector {
public:
    explicit AssetRoleCollector(UsedRangeAnalysis::AssetRoles& roles) : m_roles(roles) {}
    void add(const pugi::xml_node& clip) {
        static const std::string_view noRole("\0", 1); // no attribute: "Video"
        const pugi::xml_attribute role = clip.attribute("videoRole");
        // A missing videoRole and a written "Video" are separate keys here, yet both end as the
        // same "Video" in the asset's set.
        auto& seen = m_seen[std::string_view(clip.attribute("ref").value())];
        if (seen.insert(role ? std::string_view(role.value()) : noRole).second)
            addAssetRole(clip, m_roles);
    }

private:
    UsedRangeAnalysis::AssetRoles& m_roles;
    std::unordered_map<std::string_view, std::unordered_set<std::string_view>> m_seen;
};

// Any element with a ref: the first one that is no timeline clip names the asset's other user.
void addOtherReference(const pugi::xml_node& node, bool timelineClip,
                       std::map<QString, QString>& references) {
    // An asset-clip directly in an event is no timeline clip, so it counts as another user.
    const pugi::xml_attribute ref = node.attribute("ref");
    // emplace leaves an existing entry alone, so the first user in document order wins. Refs to
    // resources other than assets are recorded too, under their own ids; decide looks up only the
    // id of its asset.
    if (ref && !timelineClip)
        references.emplace(text(ref), QString::fromUtf8(node.name()));
}

} // namespace

void UsedRangeAnalysis::findSplitEditsNextToTransitions(const pugi::xml_node& element,
                                                        std::set<QString>& assets) {
    walk(element, [&](pugi::xml_node spine) { addSplitEditsNextToTransitions(spine, assets); });
}

void UsedRangeAnalysis::collectAssetRoles(const pugi::xml_node& element, AssetRoles& roles) {
    walkTimelineClips(element, [&](pugi::xml_node clip) { addAssetRole(clip, roles); });
}

UsedRangeAnalysis::DocumentFacts UsedRangeAnalysis::collectDocumentFacts() const {
    DocumentFacts facts;
    const pugi::xml_node root = m_document.document_element();
    if (!root)
        return facts;
    // The four walks of the separate functions as one: each collects on its own. Each
    // element's name and ref are read once.
    std::map<QString, std::vector<TimeMapKind>> kinds;
    EntryByBytes kindsByRef(kinds);
    AssetRoleCollector roles(facts.roles);
    walk(root, [&](pugi::xml_node node) {
        const std::string_view name = node.name();
        const pugi::xml_attribute ref = node.attribute("ref");
        const bool timelineClip = ref && name == "asset-clip" && !isNamed(node.parent(), "event");
        if (timelineClip) {
            addTimeMap(node, kindsByRef[ref.value()]);
            roles.add(node);
        }
        // Reads the spine's children ahead for the neighbour test; the walk still visits each of
        // them on its own afterwards.
        if (name == "spine")
            addSplitEditsNextToTransitions(node, facts.splitEdits);
        if (ref)
            addOtherReference(node, timelineClip, facts.otherReferences);
    });
    // Has to wait for the end of the walk: a single ramp in the last clip changes the verdict of
    // its ref.
    facts.verdicts = verdictsOf(kinds);
    return facts;
}

std::optional<QString> UsedRangeAnalysis::originalMediaSrc(const pugi::xml_node& asset) {
    return AssetMedia::originalSrc(asset);
}

// Passes over an asset without an original src even if its id fits, and tries the next. That is
// what lets lookupAssetInfo dereference originalMediaSrc unchecked. A null node means nothing was
// found.
pugi::xml_node UsedRangeAnalysis::assetElement(const QString& assetID) const {
    const pugi::xml_node resources = AssetMedia::resources(m_document.document_element());
    if (!resources)
        return {};
    const IdText wanted(assetID);
    for (const pugi::xml_node asset : resources.children("asset")) {
        const pugi::xml_attribute id = asset.attribute("id");
        if (id && wanted.readBy(id.value()) && originalMediaSrc(asset))
            return asset;
    }
    return {};
}

// Searches the assets first. Only without a match there does it look for a <media> element, just
// to report it; the result is nullopt either way, which decide turns into notInResources.
std::optional<UsedRangeAnalysis::AssetInfo> UsedRangeAnalysis::lookupAssetInfo(const QString& assetID) const {
    const pugi::xml_node resources = AssetMedia::resources(m_document.document_element());
    if (!resources)
        return std::nullopt;
    if (const pugi::xml_node asset = assetElement(assetID)) {
        AssetInfo info;
        info.originalSrc = *originalMediaSrc(asset);
        info.path = MediaPath::path(info.originalSrc);
        const pugi::xml_attribute duration = asset.attribute("duration");
        // A missing duration becomes 0 s, so no range fits and decide leaves the asset whole. A
        // duration that is present but unreadable becomes 3600 s.
        info.duration =
            duration ? Rational::parseUtf8(duration.value()).value_or(Rational(3600)) : Rational();
        // pugixml gives an empty string for a missing attribute, so the comparison needs no check
        // before it; anything but exactly "1" means no audio.
        info.hasAudio = std::strcmp(asset.attribute("hasAudio").value(), "1") == 0;
        return info;
    }
    const IdText wanted(assetID);
    for (const pugi::xml_node media : resources.children("media")) {
        const pugi::xml_attribute id = media.attribute("id");
        if (!id || !wanted.readBy(id.value()))
            continue;
        // Goes to standard output and not to the context's log, so an analysis made without a
        // context prints it too.
        const QByteArray line =
            (QStringLiteral("ℹ️ Ref ") + assetID + QStringLiteral(" zeigt auf <media> ('") +
             nameOf(media) + QStringLiteral("') — Compound/Multicam, wird nicht getrimmt.\n"))
                .toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        break;
    }
    return std::nullopt;
}

std::map<QString, QString> UsedRangeAnalysis::collectOtherReferences(const pugi::xml_node& element) {
    std::map<QString, QString> references;
    walk(element, [&](pugi::xml_node node) { addOtherReference(node, isTimelineClip(node), references); });
    return references;
}

} // namespace collatix
