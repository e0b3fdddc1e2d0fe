#pragma once

#include "export/ExportContext.h"

#include <QStringList>
#include <vector>

namespace collatix::test {

// Records what a task logs and reports, for comparing against the expected lines.
struct RecordingLog {
    struct Line {
        LogEntryType type;
        QString message;
    };
    struct Progress {
        std::int64_t current;
        std::int64_t total;
        QString label;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    std::vector<Line> lines;
    std::vector<Progress> progress;

    Logger logger();
    ProgressUpdater progressUpdater();
    QStringList messages() const;
    // Messages of one type only.
    QStringList messages(LogEntryType type) const;
    bool contains(const QString& message) const { return messages().contains(message); }
};

} // namespace collatix::test
