#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace collatix {

// The kind of a processing-log line; the numeric codes 0 to 4 follow this order.
enum class LogEntryType { info = 0, success = 1, warning = 2, error = 3, progress = 4 };

// The symbol shown before the message ("ℹ️", "✅", "⚠️", "❌", "⏳").
QString rawValue(LogEntryType type);
// The standard colour name of the row tint ("blue", "green", "orange", "red", "gray").
QString tintColorName(LogEntryType type);
constexpr double kLogTintOpacity = 0.1;

// One line of the processing log. Never changes once made.
struct LogEntry {
    QUuid id;
    QDateTime timestamp;
    QString message;
    LogEntryType type = LogEntryType::info;

    // A fresh identifier and the current time.
    static LogEntry make(LogEntryType type, const QString& message);
};

} // namespace collatix
