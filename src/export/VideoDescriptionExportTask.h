#pragma once

#include "export/ExportTask.h"

namespace collatix {

// Writes both description files with title texts and stored descriptions, no chapters.
class VideoDescriptionExportTask : public ExportTask {
public:
    VideoDescriptionExportTask(QString taskName, bool isEnabled)
        : m_taskName(std::move(taskName)), m_isEnabled(isEnabled) {}

    QString taskName() const override { return m_taskName; }
    bool isEnabled() const override { return m_isEnabled; }
    // Throws the description writer's error when a file cannot be written.
    QCoro::Task<> run(const ExportContext& context) override;

private:
    QString m_taskName;
    bool m_isEnabled;
};

} // namespace collatix
