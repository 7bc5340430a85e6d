#include "screens/tasks/TaskListModel.h"

namespace wenu {

TaskListModel::TaskListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const Item &shown = item(index.row());
    switch (role) {
    case Qt::DisplayRole: return shown.name;
    case idRole: return shown.id;
    case transientCompletedRole: return isTransientCompleted(index.row());
    case editingRole: return isEditing(index.row());
    default: return {};
    }
}

std::optional<int> TaskListModel::rowOf(const QString &id) const
{
    if (m_rowOfId.isEmpty() && !m_visible.isEmpty()) {
        m_rowOfId.reserve(m_visible.size());
        for (int row = 0; row < m_visible.size(); ++row)
            m_rowOfId.insert(item(row).id, row);
    }
    const auto found = m_rowOfId.constFind(id);
    return found == m_rowOfId.cend() ? std::nullopt : std::optional<int>(*found);
}

bool TaskListModel::sameIdsAs(const Rows &rows) const
{
    if (rows.visible.size() != m_visible.size())
        return false;
    for (qsizetype row = 0; row < m_visible.size(); ++row) {
        if (rows.all.at(rows.visible.at(row)).id != item(int(row)).id)
            return false;
    }
    return true;
}

void TaskListModel::setRows(Rows rows)
{
    const bool keep = sameIdsAs(rows);
    if (!keep)
        beginResetModel();
    m_all = std::move(rows.all);
    m_visible = std::move(rows.visible);
    m_transient = std::move(rows.transientCompleted);
    m_editingId = std::move(rows.editingId);
    m_hideCheckmarks = rows.hideCheckmarks;
    if (!keep) {
        m_rowOfId.clear();
        endResetModel();
    } else if (!m_visible.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_visible.size()) - 1));
    }
}

} // namespace wenu
