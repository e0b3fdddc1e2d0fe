#pragma once

#include "export/ExportTask.h"

namespace collatix {

// The last colour-grading task: renames the first project with the run's suffix and
// writes the document to a new file, or to Info.fcpxml in a new bundle folder.
class FCPXMLWriteTask : public ExportTask {
public:
    explicit FCPXMLWriteTask(QString taskName = QStringLiteral("FCPXML schreiben"), bool isEnabled = true,
                             Clock clock = {})
        : m_taskName(std::move(taskName)), m_isEnabled(isEnabled), m_clock(std::move(clock)) {}

    QString taskName() const override { return m_taskName; }
    bool isEnabled() const override { return m_isEnabled; }
    // Throws collatix::Error when the folder cannot be made or the file not written.
    QCoro::Task<> run(const ExportContext& context) override;

    // "yyyy-MM-dd_HH-mm_" and the action's raw value, e.g. 2025-03-14_09-30_colorgrading.
    static QString projectSuffix(const QDateTime& now, ExportActionType actionType);
    // The first project's name becomes suffix + "_" + name; a nameless one stays so.
    static void renameProject(pugi::xml_document& document, const QString& suffix);

private:
    QString m_taskName;
    bool m_isEnabled;
    Clock m_clock; // empty: the current local time
};

} // namespace collatix
