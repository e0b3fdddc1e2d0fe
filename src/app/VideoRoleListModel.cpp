/*
 * Feeds rows of video roles to a Qt view. New roles come in whole through setRoles, which either
 * patches single rows in place or resets the model; rowCount and data then answer from the stored
 * vector.
 */
#include "app/VideoRoleListModel.h"

#include <algorithm>

namespace collatix {

void VideoRoleListModel::setRoles(const std::vector<VideoRole>& roles) {
    // The same roles in the same order (compared by id): only changed rows change.
    if (std::equal(m_roles.begin(), m_roles.end(), roles.begin(), roles.end())) {
        for (size_t row = 0; row < roles.size(); ++row) {
            VideoRole& shown = m_roles[row];
            const VideoRole& role = roles[row];
            if (shown.name == role.name && shown.clipCount == role.clipCount && shown.isEnabled == role.isEnabled)
                continue;
            shown = role;
            const QModelIndex changed = index(int(row));
            emit dataChanged(changed, changed);
        }
        return;
    }
    // Taken before the reset because count() reads m_roles: going from 3 roles to 3 others
    // replaces the rows but sends no countChanged.
    const int before = count();
    beginResetModel();
    m_roles = roles;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int VideoRoleListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant VideoRoleListModel::data(const QModelIndex& index, int role) const {
    // A stale index may lie beyond the rows; it gets an empty QVariant instead of a read past the
    // vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VideoRole& videoRole = m_roles[size_t(index.row())];
    switch (role) {
    case roleIdRole:
        return videoRole.id;
    case Qt::DisplayRole:
    case nameRole:
        return videoRole.name;
    case clipCountRole:
        return videoRole.clipCount;
    case isEnabledRole:
        return videoRole.isEnabled;
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoRoleListModel::roleNames() const {
    return {{roleIdRole, "roleId"},
            {nameRole, "name"},
            {clipCountRole, "clipCount"},
            {isEnabledRole, "isEnabled"}};
}

} // namespace collatix
