/*
 * Serves the visible items to a view as rows, each row being a position in the full list. setRows
 * compares the new ids with the present ones: a different sequence resets the model, while the
 * same one keeps the rows and signals changed data, narrowed down when the caller knows what
 * changed. The lookup from id to row is built on demand and dropped only at a reset, which works
 * because kept rows keep their ids.
 */
#include "screens/tasks/TaskListModel.h"

#include <algorithm>

namespace wenu {

TaskListModel::TaskListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent asks for the children of a row, and there are none.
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
    // An empty map beside existing rows means that it was not built since the last reset.
    if (m_rowOfId.isEmpty() && !m_visible.isEmpty()) {
        m_rowOfId.reserve(m_visible.size());
        for (int row = 0; row < m_visible.size(); ++row)
            m_rowOfId.insert(item(row).id, row);
    }
    const auto found = m_rowOfId.constFind(id);
    return found == m_rowOfId.cend() ? std::nullopt : std::optional<int>(*found);
}

void TaskListModel::appendRowOf(const std::optional<QString> &id, QList<int> &rows) const
{
    if (!id)
        return;
    if (const std::optional<int> row = rowOf(*id))
        rows.append(*row);
}

bool TaskListModel::sameIdsAs(const Rows &rows) const
{
    if (rows.visible.size() != m_visible.size())
        return false;
    // Ids are compared, not positions, so visible positions may shift from {0, 2} to {1, 3}
    // without a reset as long as the same items follow in the same order.
    for (qsizetype row = 0; row < m_visible.size(); ++row) {
        if (rows.all.at(rows.visible.at(row)).id != item(int(row)).id)
            return false;
    }
    return true;
}

std::optional<QList<int>> TaskListModel::rowsChangedBy(const Rows &rows, const QList<qsizetype> &changedItems) const
{
    if (rows.hideCheckmarks != m_hideCheckmarks)
        return std::nullopt;
    QList<int> changed;
    // The rows stay, so the visible positions are the same as before.
    for (const qsizetype position : changedItems) {
        // m_visible is ascending, so a binary search finds the row: with {1, 4, 6}, position 4
        // gives row 1 and position 5, a hidden item, gives none.
        const auto found = std::lower_bound(m_visible.cbegin(), m_visible.cend(), position);
        if (found != m_visible.cend() && *found == position)
            changed.append(int(found - m_visible.cbegin()));
    }
    // A mark that came or went alters its row even if the item is the same. This loop finds the
    // added marks and the next one the removed.
    for (const QString &id : rows.transientCompleted) {
        if (!m_transient.contains(id))
            appendRowOf(id, changed);
    }
    for (const QString &id : m_transient) {
        if (!rows.transientCompleted.contains(id))
            appendRowOf(id, changed);
    }
    if (rows.editingId != m_editingId) {
        appendRowOf(rows.editingId, changed);
        appendRowOf(m_editingId, changed);
    }
    // signalRows joins neighbours only in ascending input, and one row may have been added for
    // several reasons.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void TaskListModel::signalRows(const QList<int> &rows)
{
    // Runs of neighbours as one signal each; beyond a few runs one span, so a
    // view's work stays one pass whatever changed.
    constexpr int mostRuns = 32;
    QList<std::pair<int, int>> runs;
    for (const int row : rows) {
        // Rows 2, 3, 4 and 7 become the runs 2 to 4 and 7 to 7.
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    if (runs.size() > mostRuns)
        runs = {{runs.first().first, runs.last().second}};
    for (const auto &[first, last] : std::as_const(runs))
        Q_EMIT dataChanged(index(first), index(last));
}

bool TaskListModel::setRows(Rows rows, const std::optional<QList<qsizetype>> &changedItems)
{
    // Both comparisons read the old members, so they have to come before the moves below.
    const bool keep = sameIdsAs(rows);
    std::optional<QList<int>> changedRows;
    if (keep && changedItems)
        changedRows = rowsChangedBy(rows, *changedItems);
    // Qt requires the reset to be announced before the data changes and closed once the new data
    // is in place.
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
    } else if (changedRows) {
        signalRows(*changedRows);
    } else if (!m_visible.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_visible.size()) - 1));
    }
    return keep;
}

void TaskListModel::setEditingId(std::optional<QString> id)
{
    if (id == m_editingId)
        return;
    QList<int> marked;
    // An id that is not listed adds no row, so the mark can belong to a hidden item or to none.
    appendRowOf(id, marked);
    appendRowOf(m_editingId, marked);
    m_editingId = std::move(id);
    std::sort(marked.begin(), marked.end());
    signalRows(marked);
}

} // namespace wenu
