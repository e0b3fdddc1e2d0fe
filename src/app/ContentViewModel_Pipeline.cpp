#include "app/ContentViewModel.h"

#include "app/OutputFolder.h"

namespace collatix {

bool ContentViewModel::canStartAction() const {
    return m_selectedFileURL.has_value() && outputDirectory().has_value() && !isProcessing() &&
           m_startBlockedReason.isEmpty();
}

void ContentViewModel::updateStartBlockedReason() {
    // A document that did not load would only end its run with an error.
    QString reason;
    if (m_selectedFileURL && !m_documentError.isEmpty())
        reason = m_documentError;
    else if (m_selectedFileURL && outputDirectory())
        reason = OutputFolder::refusal(*m_selectedFileURL, *outputDirectory());
    if (reason == m_startBlockedReason)
        return;
    m_startBlockedReason = reason;
    emit startBlockedReasonChanged();
}

bool ContentViewModel::refuseOutputFolder() {
    // Asked afresh: the folders may have moved since the choice.
    const bool couldStart = canStartAction();
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
    if (m_startBlockedReason.isEmpty())
        return false;
    addLog(LogEntryType::error, m_startBlockedReason);
    return true;
}

// ---- Start ----

WorkflowRun::Inputs ContentViewModel::runInputs() const {
    return {*m_selectedFileURL, outputDirectory(), m_originalFileName, m_assignments->ticked(), m_includedRoles,
            m_settings->values()};
}

// A second activation while a run is under way (a key press, a queued click) returns
// at once: one pipeline at a time.
void ContentViewModel::startColorGrading() {
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    m_run->start(ExportActionType::colorGrading, runInputs());
}

void ContentViewModel::startYouTubeDescription() {
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    m_run->start(ExportActionType::youtube, runInputs());
}

void ContentViewModel::startArchiving() {
    // Refused before the write test, which writes into the folder too.
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    const OutputFolder::WriteTestResult test = OutputFolder::checkWritable(outputDirectory());
    if (!test.succeeded) {
        setPermissionAlertMessage(test.message);
        setShowPermissionAlert(true);
        addLog(LogEntryType::error, test.message);
        return;
    }
    m_run->start(ExportActionType::archiving, runInputs());
}

} // namespace collatix
