/*
 * Keeps a short tail of log entries as list rows, dropping the oldest from the front as new ones
 * join at the back.
 */
#include "app/LogTailModel.h"

namespace collatix {

void LogTailModel::append(const LogEntry& entry) {
    const int before = count();
    // Removal comes first, so the list never exceeds the limit: at 6 it goes to 5, then back to 6,
    // and countChanged stays silent. Each change sits between its begin and end call, as views
    // require.
    if (before == limit) {
        beginRemoveRows({}, 0, 0);
        m_entries.pop_front();
        endRemoveRows();
    }
    beginInsertRows({}, count(), count());
    m_entries.push_back(entry);
    endInsertRows();
    if (count() != before)
        emit countChanged();
}

int LogTailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LogTailModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LogEntry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case entryIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case messageRole:
        return entry.message;
    case typeRole:
        return int(entry.type);
    case tintColorNameRole:
        return tintColorName(entry.type);
    default:
        return {};
    }
}

QHash<int, QByteArray> LogTailModel::roleNames() const {
    return {{entryIdRole, "entryId"},
            {messageRole, "message"},
            {typeRole, "type"},
            {tintColorNameRole, "tintColorName"}};
}

} // namespace collatix
