#pragma once

#include "model/LogEntry.h"

#include <QString>
#include <vector>

namespace collatix {

// One line a step means to log, made from its decisions before it is written.
struct LogLine {
    LogEntryType type = LogEntryType::info;
    QString message;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

using LogLines = std::vector<LogLine>;

} // namespace collatix
