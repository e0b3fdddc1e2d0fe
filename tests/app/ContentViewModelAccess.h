#pragma once

#include "app/ContentViewModel.h"

namespace collatix::test {

// The view model's run internals that tests reach without a run: the progress and log
// callbacks it hands the tasks, and the archive report over a bundle made by hand.
struct ContentViewModelAccess {
    static void applyProgress(ContentViewModel& viewModel, qint64 current, qint64 total, const QString& taskName) {
        viewModel.applyProgress(current, total, taskName);
    }
    static ProgressUpdater progressUpdater(ContentViewModel& viewModel) { return viewModel.progressUpdater(); }
    static Logger contextLogger(ContentViewModel& viewModel) { return viewModel.contextLogger(); }
    static ArchiveReport reportArchive(ContentViewModel& viewModel, const QString& archiveBundleURL,
                                       const ArchiveExportContext& context) {
        return viewModel.reportArchive(archiveBundleURL, context);
    }
};

} // namespace collatix::test
