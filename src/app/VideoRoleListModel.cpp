/*
 * Serves a flat list of video roles to Qt views and keeps updates as small as it can. The rows
 * come from setRoles, while effects and inclusion are kept apart, keyed by role name, and joined
 * to a row when data is read. They may therefore be set before or after the roles, and names
 * without a row are kept for later.
 */
#include "app/VideoRoleListModel.h"

#include <algorithm>
#include <tuple>

namespace collatix {

void VideoRoleListModel::setRoles(const std::vector<VideoRole>& roles) {
    // The same roles in the same order (compared by id): only changed rows change.
    if (std::equal(m_roles.begin(), m_roles.end(), roles.begin(), roles.end())) {
        // Every field that data reads from VideoRole, apart from the id, must be compared here, or
        // its change would never reach the view.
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
    const int before = count();
    beginResetModel();
    m_roles = roles;
    endResetModel();
    // Emitted after the reset, so listeners already read the new rows. Replacing three roles with
    // three others resets the model without this signal.
    if (count() != before)
        emit countChanged();
}

template <typename Change>
void VideoRoleListModel::changeRows(Change change) {
    // The tuple holds copies, so the snapshot outlives the replaced map. The separate flag tells a
    // role with an empty effect name from one without an effect.
    const auto rowData = [this](const VideoRole& role) {
        const auto effect = m_effectNames.find(role.name);
        return std::tuple(effect != m_effectNames.end(), effect != m_effectNames.end() ? effect->second : QString(),
                          m_includedRoles.contains(role.name));
    };
    std::vector<decltype(rowData(VideoRole()))> before;
    before.reserve(m_roles.size());
    for (const VideoRole& role : m_roles)
        before.push_back(rowData(role));
    // The change must leave m_roles alone, since before is matched by row. If only the second role
    // gains an effect, only row 1 is announced.
    change();
    for (size_t row = 0; row < m_roles.size(); ++row) {
        if (rowData(m_roles[row]) == before[row])
            continue;
        const QModelIndex changed = index(int(row));
        emit dataChanged(changed, changed);
    }
}

void VideoRoleListModel::setEffectNames(const std::map<QString, QString>& effectNames) {
    if (effectNames != m_effectNames)
        changeRows([&] { m_effectNames = effectNames; });
}

void VideoRoleListModel::setIncludedRoles(const std::set<QString>& roleNames) {
    if (roleNames != m_includedRoles)
        changeRows([&] { m_includedRoles = roleNames; });
}

int VideoRoleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant VideoRoleListModel::data(const QModelIndex& index, int role) const {
    // Also turns away rows out of range and indexes of another model, so the access below stays
    // within m_roles.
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
    case hasEffectRole:
        return m_effectNames.contains(videoRole.name);
    case effectNameRole: {
        const auto effect = m_effectNames.find(videoRole.name);
        return effect != m_effectNames.end() ? effect->second : QString();
    }
    case isIncludedRole:
        return m_includedRoles.contains(videoRole.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoRoleListModel::roleNames() const {
    // These are the names QML delegates bind to.
    return {{roleIdRole, "roleId"},
            {nameRole, "name"},
            {clipCountRole, "clipCount"},
            {isEnabledRole, "isEnabled"},
            {hasEffectRole, "hasEffect"},
            {effectNameRole, "effectName"},
            {isIncludedRole, "isIncluded"}};
}

} // namespace collatix
