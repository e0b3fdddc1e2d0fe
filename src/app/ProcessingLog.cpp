/*
 * Adds each entry to the full log and then to the short tail, and writes entries out as text in
 * local time.
 */
#include "app/ProcessingLog.h"

#include <QStringList>

namespace collatix {

void ProcessingLog::add(LogEntryType type, const QString& message) {
    m_entries.push_back(LogEntry::make(type, message));
    m_tail->append(m_entries.back());
    // Sent last, so a slot finds the entry in both lists.
    emit entriesChanged();
}

QString ProcessingLog::text(const std::vector<LogEntry>& entries) {
    QStringList lines;
    for (const LogEntry& entry : entries)
        lines << entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + u' ' +
                     rawValue(entry.type) + u' ' + entry.message;
    return lines.join(u'\n');
}

} // namespace collatix
