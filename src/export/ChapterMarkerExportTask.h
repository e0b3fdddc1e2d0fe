#pragma once

#include "export/ExportTask.h"

namespace collatix {

// Writes the timeline's chapter list into description file 1 or, with the
// descriptions included, both files with title texts, chapters and descriptions.
class ChapterMarkerExportTask : public ExportTask {
public:
    ChapterMarkerExportTask(QString taskName, bool isEnabled, bool includeDescriptions)
        : m_taskName(std::move(taskName)), m_isEnabled(isEnabled),
          m_includeDescriptions(includeDescriptions) {}

    QString taskName() const override { return m_taskName; }
    bool isEnabled() const override { return m_isEnabled; }
    bool includeDescriptions() const { return m_includeDescriptions; }
    // Throws the description writer's error when a file cannot be written.
    QCoro::Task<> run(const ExportContext& context) override;

private:
    QString m_taskName;
    bool m_isEnabled;
    bool m_includeDescriptions;
};

} // namespace collatix
