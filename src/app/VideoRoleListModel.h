#pragma once

#include "model/VideoRole.h"

#include <QAbstractListModel>
#include <map>
#include <set>
#include <vector>

namespace collatix {

// The loaded document's video roles, in the view model's order, for the role grids,
// each with its assigned effect's name and its inclusion in the archive. A role whose
// count, check mark, effect or inclusion changes is one changed row, so its card
// stays; another document's roles replace the rows.
class VideoRoleListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        roleIdRole = Qt::UserRole + 1,
        nameRole,
        clipCountRole,
        isEnabledRole,
        hasEffectRole,
        effectNameRole,
        isIncludedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_roles.size()); }
    void setRoles(const std::vector<VideoRole>& roles);
    // The effect's name by role name; a role not named has no effect.
    void setEffectNames(const std::map<QString, QString>& effectNames);
    // The names of the roles the archive takes.
    void setIncludedRoles(const std::set<QString>& roleNames);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    // Emits one changed row for each row whose data differ between before and after
    // a change of the role-name keyed data.
    template <typename Change>
    void changeRows(Change change);

    std::vector<VideoRole> m_roles;
    std::map<QString, QString> m_effectNames;
    std::set<QString> m_includedRoles;
};

} // namespace collatix
