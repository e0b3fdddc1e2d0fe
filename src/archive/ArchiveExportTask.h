#pragma once

#include "archive/ArchiveExportContext.h"
#include "export/WorkflowTask.h"

namespace collatix {

// A task of the archive workflow.
using ArchiveExportTask = WorkflowTask<ArchiveExportContext>;

} // namespace collatix
