#pragma once

#include "archive/TrimPlan.h"
#include "archive/UsedRangeAnalysis.h"

#include <QString>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>

namespace collatix {

struct ArchiveExportContext;

// Decides for every used asset of one run whether it is cut, and to which ranges.
class TrimPlanner {
public:
    using PlanTable = std::map<QString, TrimPlan>; // walked in ascending asset order

    explicit TrimPlanner(const ArchiveExportContext& context) : m_context(context) {}

    // The context's buffer raised to the minimum handle of 5 s (logged when raised).
    double effectiveBuffer() const;
    // One plan per asset to cut; an asset left whole gets none, with its reason logged.
    PlanTable buildTrimPlans(const UsedRangeAnalysis::UsedIntervals& usedIntervals,
                             double effectiveBuffer) const;

    static std::optional<Rational> assetFrameDuration(const QString& assetID,
                                                      const pugi::xml_document& document);
    static std::optional<Rational> formatFrameDuration(const QString& assetID,
                                                       const pugi::xml_node& resources);
    // "m4v", "mov", "mp4".
    static const std::set<QString>& trimmableExtensions();

private:
    const ArchiveExportContext& m_context;
};

} // namespace collatix
