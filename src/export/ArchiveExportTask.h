#pragma once

#include "export/ArchiveExportContext.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace collatix {

// An archive task: the same contract as ExportTask over an ArchiveExportContext.
class ArchiveExportTask {
public:
    virtual ~ArchiveExportTask() = default;
    virtual QString taskName() const = 0;
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<> run(const ArchiveExportContext& context) = 0;
};

} // namespace collatix
