#pragma once

#include "archive/TrimDecision.h"
#include "archive/TrimPlan.h"
#include "archive/UsedRangeAnalysis.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <vector>

namespace collatix {

struct ArchiveExportContext;

// The planning step's rules, free of the run: each decides from its inputs alone.
namespace TrimPlanning {

// What the decisions read besides the document's facts.
struct Inputs {
    const pugi::xml_document* document = nullptr;
    QString documentFolder; // a relative src (the ./Media/ form of a bundle) belongs here
    Rational minSegment;    // whole seconds
    Rational handle;        // whole seconds
};

Inputs inputsOf(const ArchiveExportContext& context, double effectiveBuffer);

// The buffer raised to the minimum handle of 5 s.
double effectiveBuffer(double buffer);
// The line saying the buffer was raised; none when it was not.
std::optional<QString> bufferLine(double buffer);

TrimDecision decide(const QString& assetID, const TrimPlan::Segments& intervals,
                    const UsedRangeAnalysis& analysis, const UsedRangeAnalysis::DocumentFacts& facts,
                    const Inputs& inputs);
// One decision per used asset, in ascending asset order.
std::vector<TrimDecision> decideAll(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                                    const Inputs& inputs);
// The log lines of one decision, in the order the checks ran.
QStringList logLines(const TrimDecision& decision);

std::optional<Rational> assetFrameDuration(const QString& assetID, const pugi::xml_document& document);
std::optional<Rational> formatFrameDuration(const QString& assetID, const pugi::xml_node& resources);
// "m4v", "mov", "mp4".
const std::set<QString>& trimmableExtensions();

} // namespace TrimPlanning

// Plans one run's cuts: decides every used asset, reports progress and logs each decision.
class TrimPlanner {
public:
    using PlanTable = std::map<QString, TrimPlan>; // walked in ascending asset order

    explicit TrimPlanner(const ArchiveExportContext& context) : m_context(context) {}

    // The context's buffer raised to the minimum handle of 5 s (logged when raised).
    double effectiveBuffer() const;
    // One plan per asset to cut; an asset left whole gets none, with its reason logged.
    PlanTable buildTrimPlans(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                             double effectiveBuffer) const;

private:
    const ArchiveExportContext& m_context;
};

} // namespace collatix
