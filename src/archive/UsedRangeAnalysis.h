#pragma once

#include "archive/TrimPlan.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>

namespace collatix {

struct ArchiveExportContext;

// What the timeline of one document uses of its media: the used range of every asset a
// timeline clip of a selected role uses, and the facts the trim plan reads of the whole
// document. The walks visit the start element and everything below it, each element
// before its children, in document order, without recursion. A timeline clip is an
// asset-clip with a ref whose parent is not an event.
class UsedRangeAnalysis {
public:
    // Facts of one asset under resources.
    struct AssetInfo {
        QString path;        // MediaPath::path of originalSrc
        QString originalSrc; // the media src as the document holds it
        Rational duration;
        bool hasAudio = false;
    };

    // The verdict on the speed changes of an asset's timeline clips.
    struct TimeMapStatus {
        enum class Kind { linearConsistent, noTimeMap, nonLinearRamp, linearMixed };
        Kind kind = Kind::noTimeMap;
        Rational factor; // only for linearConsistent
    };

    using UsedIntervals = std::map<QString, TrimPlan::Segments>; // asset -> used (start, end)
    using TimeMapVerdicts = std::map<QString, TimeMapStatus>;    // asset -> speed verdict
    using AssetRoles = std::map<QString, std::set<QString>>;     // asset -> roles as written

    // What the trim plan reads from the whole document, found in one walk: what
    // analyzeTimeMaps, collectAssetRoles, findSplitEditsNextToTransitions and
    // collectOtherReferences give from the root element.
    struct DocumentFacts {
        TimeMapVerdicts verdicts;
        AssetRoles roles;
        std::set<QString> splitEdits;
        std::map<QString, QString> otherReferences;
    };

    // Without a context no role is selected and nothing is logged.
    explicit UsedRangeAnalysis(const pugi::xml_document& document);
    UsedRangeAnalysis(const pugi::xml_document& document, const ArchiveExportContext& context);

    // Used ranges of every asset that a timeline clip of a selected role uses.
    UsedIntervals collectUsedIntervals() const;
    // Adds the refs of timeline clips whose role is included; logs the others.
    void filterClipsByRole(const pugi::xml_node& element, std::set<QString>& admitted) const;
    // Appends the used range of each admitted timeline clip under its ref.
    void collectClipIntervals(const pugi::xml_node& element, const std::set<QString>& admitted,
                              UsedIntervals& intervals) const;

    TimeMapVerdicts analyzeTimeMaps() const;
    DocumentFacts collectDocumentFacts() const;
    std::optional<AssetInfo> lookupAssetInfo(const QString& assetID) const;
    // The asset element lookupAssetInfo reads: the first asset under resources with this id
    // and a media src; a null node when there is none.
    pugi::xml_node assetElement(const QString& assetID) const;

    // The role key: the main role lower-cased, a sub-role after the first "." kept as written.
    static QString mainRole(const QString& role);
    static QStringList mainRoles(const std::set<QString>& roles);
    // Assets with an asset-clip carrying audioStart right next to a transition in a spine.
    static void findSplitEditsNextToTransitions(const pugi::xml_node& element, std::set<QString>& assets);
    static void collectAssetRoles(const pugi::xml_node& element, AssetRoles& roles);
    // The src of the original-media media-rep, else of the first media-rep with a src,
    // else the asset's own src.
    static std::optional<QString> originalMediaSrc(const pugi::xml_node& asset);
    // Asset ids that some element other than a timeline clip names in its ref, each with
    // the name of the first such element. The time rewrite moves only timeline clips.
    static std::map<QString, QString> collectOtherReferences(const pugi::xml_node& element);

private:
    const pugi::xml_document& m_document;
    const ArchiveExportContext& m_context;
};

} // namespace collatix
