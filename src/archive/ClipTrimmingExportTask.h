#pragma once

#include "archive/ArchiveExportTask.h"
#include "archive/MediumIdentity.h"
#include "archive/TrimPlan.h"
#include "archive/TrimPlanner.h"

#include <QString>
#include <vector>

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
    // A medium the archive does not hold because its source is offline.
    struct OfflineMedium {
        QString name;
        MediumIdentity identity;
    };
    // A run never replaces a standing archive of the project by one that lacks a medium
    // the standing one holds: throws, before anything is exchanged, when one of the
    // offline media is the same medium as one in the standing bundle.
    static void refuseWorseArchive(const std::vector<OfflineMedium>& offline, const ArchiveExportContext& context);
    // The trim run's closing line, with the media the finished archive lacks; logged by
    // the run once the bundle stands complete, so no success precedes a failure.
    static void logClosingLine(const ArchiveExportContext& context);
    // Throws when the archive bundle would be the bundle the source document lies in:
    // the run would write into the user's own bundle and replace its document.
    static void refuseSourceBundle(const ArchiveExportContext& context);
};

} // namespace collatix
