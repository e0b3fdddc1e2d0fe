#pragma once

#include "app/WorkflowRun.h"
#include "export/ExportTask.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace collatix {

// One workflow's entry in the table of WorkflowTable.cpp.
struct WorkflowRun::Workflow {
    using ExportTasks = std::vector<std::unique_ptr<ExportTask>>;
    ExportActionType action;
    QString runningText; // the processing status until the first line of the run
    QString startedText;
    // Lines after the start line, from the run's inputs; may be null.
    QStringList (*openingLines)(const Inputs&);
    // Whether the run logs its access to the output folder.
    bool logsFolderAccess;
    QCoro::Task<std::optional<ArchiveReport>> (WorkflowRun::*pipeline)(ExportContextFields, const Workflow*);
    // An export's tasks and the options they read; null for the archive.
    ExportTasks (*exportTasks)(const Inputs&);
    QString failureLine; // the error's description follows
    // The reason in the status line, not only deep in the log.
    bool reasonInStatus;
    QString successLine; // none for the archive, whose pipeline logs its closing line
    // The archive's closing lines, once its tasks have all ended well; null for an export.
    void (*archiveClosingLines)(const ArchiveExportContext&);
    // Notifications, for runs long enough for the editor to turn away; may be null.
    void (WorkflowRun::*notifySuccess)();
    void (WorkflowRun::*notifyFailure)(const Error&);
};

} // namespace collatix
