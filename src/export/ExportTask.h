#pragma once

#include "export/ExportContext.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace collatix {

// A colour-grading or YouTube task. run is a coroutine: it does its work, awaiting
// what it waits for, or throws a collatix::Error; the pipeline skips a task that is
// not enabled.
class ExportTask {
public:
    virtual ~ExportTask() = default;
    virtual QString taskName() const = 0;
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<> run(const ExportContext& context) = 0;
};

} // namespace collatix
