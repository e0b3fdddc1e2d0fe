#pragma once

#include <QString>
#include <optional>

namespace collatix::OutputFolder {

// The refusal of an output folder that is the package of the loaded document (an
// .fcpxmld folder) or lies inside it, by device and inode, links followed; empty
// when the folder lies outside or the document is no package's.
QString refusal(const QString& documentURL, const QString& outputFolder);

struct WriteTestResult {
    bool succeeded = false;
    QString message;
};
// Writes and removes a test file in the folder; the message says why it cannot be written.
WriteTestResult checkWritable(const std::optional<QString>& folder);

} // namespace collatix::OutputFolder
