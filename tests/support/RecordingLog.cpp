/*
 * Gives a task callbacks that append what it logs and how far it got to two lists, in call order,
 * for a test to compare afterwards.
 */
#include "RecordingLog.h"

namespace collatix::test {

Logger RecordingLog::logger() {
    // The callback holds a pointer to this object, which must therefore outlive it and not be
    // moved.
    return [this](LogEntryType type, const QString& message) { lines.push_back({type, message}); };
}

ProgressUpdater RecordingLog::progressUpdater() {
    return [this](std::int64_t current, std::int64_t total, const QString& label) {
        progress.push_back({current, total, label});
    };
}

QStringList RecordingLog::messages() const {
    QStringList out;
    for (const auto& line : lines)
        out << line.message;
    return out;
}

QStringList RecordingLog::messages(LogEntryType type) const {
    QStringList out;
    for (const auto& line : lines)
        if (line.type == type)
            out << line.message;
    return out;
}

} // namespace collatix::test
