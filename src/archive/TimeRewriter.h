#pragma once

#include "archive/AssetRetime.h"
#include "archive/ClipRetime.h"
#include "archive/TrimPlan.h"
#include "archive/TrimPlanner.h"
#include "model/LogLine.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace collatix {

struct ArchiveExportContext;

// The time rewrite's rules, free of the run: each decides from its inputs alone, and one
// function per kind of decision makes its log lines.
namespace TimeRewriting {

using SegmentDrifts = std::map<QString, std::vector<Rational>>; // asset -> drift per segment

// Where a time of the full file lies in the cut file; none outside every segment. Exact:
// a time between two frames stays between the same two frames, as the source shows it.
std::optional<Rational> mapTimeThroughSegments(const Rational& t, const TrimPlan::Segments& segments,
                                               const std::vector<Rational>& drifts);
void rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor);

// The cut's length (measured, or the planned one with the probe's failure), the drifts
// and the frame grid of one cut asset.
AssetRetime decideAsset(const TrimPlan& plan, const std::optional<Rational>& measured,
                        const QString& probeFailure, const SegmentDrifts& segmentDrifts,
                        const pugi::xml_node& resources);
LogLines logLines(const AssetRetime& retime);
// The new times of every timeline asset-clip of the asset at or below element, in
// document order; the document is only read.
std::vector<ClipRetime> decideClips(const pugi::xml_node& element, const QString& assetID,
                                    const TrimPlan::Segments& segments, const std::vector<Rational>& drifts,
                                    const Rational& newDuration);
LogLines logLines(const ClipRetime& retime);

} // namespace TimeRewriting

// Brings the times of one run's document in line with its cut files.
class TimeRewriter {
public:
    using CutFiles = std::map<QString, QString>;                    // asset -> cut file
    using SegmentDrifts = TimeRewriting::SegmentDrifts;
    // Measures a cut file's video length; throws collatix::Error when it cannot, and
    // gives none when ffprobe is to measure it.
    using DurationProbe = std::function<std::optional<Rational>(const QString& url)>;

    explicit TimeRewriter(const ArchiveExportContext& context) : m_context(context) {}

    // Brings the document's times in line with the cut files. An empty probe, or none
    // from it, means ffprobe.
    QCoro::Task<> updateTimeAttributes(const TrimPlanner::PlanTable& plans, const CutFiles& cutFiles,
                                       const SegmentDrifts& drifts, const DurationProbe& probe = {});
    // Rewrites every timeline asset-clip of the asset at or below element, and logs each.
    void rewriteClipTimes(pugi::xml_node element, const QString& assetID, const TrimPlan::Segments& segments,
                          const std::vector<Rational>& drifts, const Rational& newDuration) const;

private:
    const ArchiveExportContext& m_context;
};

} // namespace collatix
