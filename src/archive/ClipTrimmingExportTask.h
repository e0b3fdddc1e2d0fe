#pragma once

#include "archive/ArchiveExportTask.h"
#include "archive/TrimPlan.h"
#include "archive/TrimPlanner.h"

#include <QString>

namespace collatix {

class MediaNameAllocator;

// The trim task of the archive workflow: finds the used ranges of every media file
// (UsedRangeAnalysis), plans the cuts (TrimPlanner), copies what is not cut
// (MediaCopier), cuts the rest with ffmpeg (AssetCutter) and rewrites the document's
// times (TimeRewriter).
class ClipTrimmingExportTask : public ArchiveExportTask {
public:
    using TrimPlan = collatix::TrimPlan;
    using Segment = TrimPlan::Segment;
    using Segments = TrimPlan::Segments;
    using PlanTable = TrimPlanner::PlanTable;

    QString taskName() const override { return QStringLiteral("Clips schneiden"); }
    bool isEnabled() const override { return true; }
    QCoro::Task<> run(const ArchiveExportContext& context) override;

    // Throws, before the first cut or copy, when a name the run would write (a copy, a
    // cut, a fallback copy, Info.fcpxml) is a source medium or the document itself: the
    // same device and inode, links followed. Takes the run's names from names.
    static void refuseSourceTargets(const ArchiveExportContext& context, const PlanTable& plans,
                                    MediaNameAllocator& names);
    // Throws when the archive bundle would be the bundle the source document lies in:
    // the run would write into the user's own bundle and replace its document.
    static void refuseSourceBundle(const ArchiveExportContext& context);
};

} // namespace collatix
