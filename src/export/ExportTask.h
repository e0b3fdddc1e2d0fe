#pragma once

#include "export/ExportContext.h"
#include "export/WorkflowTask.h"

namespace collatix {

// A colour-grading or YouTube task.
using ExportTask = WorkflowTask<ExportContext>;

} // namespace collatix
