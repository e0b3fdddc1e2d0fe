#pragma once

#include "archive/TrimPlan.h"
#include "archive/TrimPlanner.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace collatix {

struct ArchiveExportContext;

// Brings the times of one run's document in line with its cut files.
class TimeRewriter {
public:
    using CutFiles = std::map<QString, QString>;                    // asset -> cut file
    using SegmentDrifts = std::map<QString, std::vector<Rational>>; // asset -> drift per segment
    // Measures a cut file's video length; throws collatix::Error when it cannot, and
    // gives none when ffprobe is to measure it.
    using DurationProbe = std::function<std::optional<Rational>(const QString& url)>;

    explicit TimeRewriter(const ArchiveExportContext& context) : m_context(context) {}

    // Brings the document's times in line with the cut files. An empty probe, or none
    // from it, means ffprobe.
    QCoro::Task<> updateTimeAttributes(const TrimPlanner::PlanTable& plans, const CutFiles& cutFiles,
                                       const SegmentDrifts& drifts, const DurationProbe& probe = {});
    // Rewrites every timeline asset-clip of the asset at or below element.
    void rewriteClipTimes(pugi::xml_node element, const QString& assetID, const TrimPlan::Segments& segments,
                          const std::vector<Rational>& drifts, const Rational& newDuration) const;
    void rewriteLaneOffsets(pugi::xml_node clip, const Rational& startDifference) const;

    // Where a time of the full file lies in the cut file; none outside every segment. Exact:
    // a time between two frames stays between the same two frames, as the source shows it.
    static std::optional<Rational> mapTimeThroughSegments(const Rational& t,
                                                          const TrimPlan::Segments& segments,
                                                          const std::vector<Rational>& drifts);
    static void rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor);

private:
    const ArchiveExportContext& m_context;
};

} // namespace collatix
