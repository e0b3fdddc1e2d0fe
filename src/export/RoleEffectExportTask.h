#pragma once

#include "export/ExportTask.h"

namespace collatix {

// The first colour-grading task: applies the run's effect assignments to its document.
class RoleEffectExportTask : public ExportTask {
public:
    explicit RoleEffectExportTask(QString taskName = QStringLiteral("Rollen-Effekte"), bool isEnabled = true)
        : m_taskName(std::move(taskName)), m_isEnabled(isEnabled) {}

    QString taskName() const override { return m_taskName; }
    bool isEnabled() const override { return m_isEnabled; }
    // Passes the injector's errors on unchanged; an empty assignment table is no error.
    QCoro::Task<> run(const ExportContext& context) override;

private:
    QString m_taskName;
    bool m_isEnabled;
};

} // namespace collatix
