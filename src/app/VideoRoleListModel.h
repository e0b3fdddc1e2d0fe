#pragma once

#include "model/VideoRole.h"

#include <QAbstractListModel>
#include <vector>

namespace collatix {

// The loaded document's video roles, in the view model's order, for the role grids.
// A role whose count or check mark changes is one changed row, so its card stays;
// another document's roles replace the rows.
class VideoRoleListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { roleIdRole = Qt::UserRole + 1, nameRole, clipCountRole, isEnabledRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_roles.size()); }
    void setRoles(const std::vector<VideoRole>& roles);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<VideoRole> m_roles;
};

} // namespace collatix
