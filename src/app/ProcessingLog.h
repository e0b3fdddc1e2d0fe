#pragma once

#include "app/LogTailModel.h"
#include "model/LogEntry.h"

#include <QObject>
#include <QString>
#include <vector>

namespace collatix {

// One window's processing log: every entry since the start, and the settings sheet's
// tail of the newest.
class ProcessingLog : public QObject {
    Q_OBJECT
public:
    explicit ProcessingLog(QObject* parent = nullptr) : QObject(parent) {}

    void add(LogEntryType type, const QString& message);
    const std::vector<LogEntry>& entries() const { return m_entries; }
    LogTailModel* tail() const { return m_tail; }
    // One line per entry: "HH:mm:ss", the type's symbol and the message, joined by line feeds.
    static QString text(const std::vector<LogEntry>& entries);

signals:
    // A line was added.
    void entriesChanged();

private:
    std::vector<LogEntry> m_entries;
    LogTailModel* m_tail = new LogTailModel(this);
};

} // namespace collatix
