#pragma once

#include "export/ExportContext.h"

#include <QString>

namespace collatix {

// A colour-grading or YouTube task. run does its work and returns, or throws a
// collatix::Error; the pipeline skips a task that is not enabled.
class ExportTask {
public:
    virtual ~ExportTask() = default;
    virtual QString taskName() const = 0;
    virtual bool isEnabled() const = 0;
    virtual void run(const ExportContext& context) = 0;
};

} // namespace collatix
