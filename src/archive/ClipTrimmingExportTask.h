#pragma once

#include "export/ArchiveExportTask.h"
#include "model/Rational.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace collatix {

// The trim task of the archive workflow: finds the used ranges of every media file,
// plans the cuts, copies what is not cut, cuts the rest with ffmpeg and rewrites the
// document's times. Its steps are static members, implemented in one source file each
// (ClipTrimmingExportTask_<Step>.cpp).
class ClipTrimmingExportTask : public ArchiveExportTask {
public:
    using Segment = std::pair<Rational, Rational>;
    using Segments = std::vector<Segment>;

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

    // The cut of one asset.
    struct TrimPlan {
        QString assetID;
        QString originalPath;
        QString originalSrc;
        Rational duration;
        bool hasAudio = false;
        Segments segments;         // after the frame-grid snap
        Segments originalSegments; // as the interval merger returned them
    };

    using PlanTable = std::map<QString, TrimPlan>; // walked in ascending asset order

    QString taskName() const override { return QStringLiteral("Clips schneiden"); }
    bool isEnabled() const override { return true; }
    void run(const ArchiveExportContext& context) override;

    // ---- Used-range analysis (ClipTrimmingExportTask_Analysis.cpp) ----
    // The walks visit the start element and everything below it, each element before
    // its children, in document order, without recursion. A timeline clip is an
    // asset-clip with a ref whose parent is not an event.

    using UsedIntervals = std::map<QString, Segments>;                // asset -> used (start, end)
    using TimeMapVerdicts = std::map<QString, TimeMapStatus>;         // asset -> speed verdict
    using AssetRoles = std::map<QString, std::set<QString>>;          // asset -> roles as written

    // Used ranges of every asset that a timeline clip of a selected role uses.
    static UsedIntervals collectUsedIntervals(const pugi::xml_document& document,
                                              const ArchiveExportContext& context);
    // Adds the refs of timeline clips whose role is included; logs the others.
    static void filterClipsByRole(const pugi::xml_node& element, std::set<QString>& admitted,
                                  const ArchiveExportContext& context);
    // Appends the used range of each admitted timeline clip under its ref.
    static void collectClipIntervals(const pugi::xml_node& element, const std::set<QString>& admitted,
                                     UsedIntervals& intervals, const ArchiveExportContext& context);
    // The role key: the main role lower-cased, a sub-role after the first "." kept as written.
    static QString mainRole(const QString& role);
    static QStringList mainRoles(const std::set<QString>& roles);

    static TimeMapVerdicts analyzeTimeMaps(const pugi::xml_document& document);
    // Assets with an asset-clip carrying audioStart right next to a transition in a spine.
    static void findSplitEditsNextToTransitions(const pugi::xml_node& element, std::set<QString>& assets);
    static void collectAssetRoles(const pugi::xml_node& element, AssetRoles& roles);
    static std::optional<AssetInfo> lookupAssetInfo(const QString& assetID, const pugi::xml_document& document);
    // The src of the original-media media-rep, else of the first media-rep with a src.
    static std::optional<QString> originalMediaSrc(const pugi::xml_node& asset);
    // The asset element lookupAssetInfo reads: the first asset under resources with this id
    // and a media src; a null node when there is none.
    static pugi::xml_node assetElement(const QString& assetID, const pugi::xml_document& document);
    // Asset ids that some element other than a timeline clip names in its ref, each with
    // the name of the first such element. The time rewrite moves only timeline clips.
    static std::map<QString, QString> collectOtherReferences(const pugi::xml_node& element);

private:
    // The time map of one timeline clip.
    struct TimeMapKind {
        enum class Kind { linear, none, nonLinear };
        Kind kind = Kind::none;
        Rational factor; // only for linear
    };
    static void collectTimeMaps(const pugi::xml_node& element,
                                std::map<QString, std::vector<TimeMapKind>>& kinds);

public:

    // ---- Trim plan (ClipTrimmingExportTask_Plan.cpp) ----

    // The context's buffer raised to the minimum handle of 5 s (logged when raised).
    static double effectiveBuffer(const ArchiveExportContext& context);
    // One plan per asset to cut; an asset left whole gets none, with its reason logged.
    static PlanTable buildTrimPlans(const UsedIntervals& usedIntervals, double effectiveBuffer,
                                    const ArchiveExportContext& context);
    static std::optional<Rational> assetFrameDuration(const QString& assetID, const pugi::xml_document& document);
    static std::optional<Rational> formatFrameDuration(const QString& assetID, const pugi::xml_node& resources);
    // "m4v", "mov", "mp4".
    static const std::set<QString>& trimmableExtensions();

    // ---- Cutting one asset (ClipTrimmingExportTask_Cut.cpp) ----

    // ---- Media copies into the bundle (ClipTrimmingExportTask_Copy.cpp) ----

    // ---- Time rewrite (ClipTrimmingExportTask_Rewrite.cpp) ----

    // ---- Trim run (ClipTrimmingExportTask_Run.cpp) ----
};

} // namespace collatix
