#pragma once

#include "model/LogEntry.h"

#include <QAbstractListModel>
#include <deque>

namespace collatix {

// The newest entries of the processing log, oldest first, at most `limit` of them.
// The view model appends every entry here as it logs it, so the settings sheet's
// log view changes by one inserted (and at most one removed) row per line instead
// of reading the whole log again.
class LogTailModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { entryIdRole = Qt::UserRole + 1, messageRole, typeRole, tintColorNameRole };
    static constexpr int limit = 6;

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_entries.size()); }
    void append(const LogEntry& entry);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::deque<LogEntry> m_entries;
};

} // namespace collatix
