#pragma once

#include "model/Item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace wenu {

// The rows of the task list: the visible items in the order of the full list,
// with what each row shows beside its item.
class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        transientCompletedRole,
        editingRole,
    };

    explicit TaskListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const Item &item(int row) const { return m_all.at(m_visible.at(row)); }
    // The full list the rows are taken from.
    const QList<Item> &allTasks() const { return m_all; }
    bool isTransientCompleted(int row) const { return m_transient.contains(item(row).id); }
    bool isEditing(int row) const { return m_editingId == item(row).id; }
    bool hidesCheckmarks() const { return m_hideCheckmarks; }
    std::optional<int> rowOf(const QString &id) const;

    struct Rows
    {
        QList<Item> all;
        QList<qsizetype> visible; // positions in all
        QSet<QString> transientCompleted;
        std::optional<QString> editingId;
        bool hideCheckmarks = false;
    };
    // Keeps the rows when the same items stay listed in the same order, so a
    // view keeps its place; otherwise starts over. changedItems, when known,
    // names the positions in all whose item differs from the one the rows
    // had there before: only their rows, and the rows whose marks changed,
    // are signalled.
    // Whether the rows were kept.
    bool setRows(Rows rows, const std::optional<QList<qsizetype>> &changedItems = std::nullopt);
    // Moves the editing mark, signalling the row it leaves and the row it
    // reaches; the rows stay.
    void setEditingId(std::optional<QString> id);

private:
    bool sameIdsAs(const Rows &rows) const;
    // Adds the row showing id, if one does.
    void appendRowOf(const std::optional<QString> &id, QList<int> &rows) const;
    // The rows to signal, ascending, when the same rows stay; none: all of them.
    std::optional<QList<int>> rowsChangedBy(const Rows &rows, const QList<qsizetype> &changedItems) const;
    void signalRows(const QList<int> &rows);

    QList<Item> m_all;
    QList<qsizetype> m_visible;
    QSet<QString> m_transient;
    std::optional<QString> m_editingId;
    bool m_hideCheckmarks = false;
    mutable QHash<QString, int> m_rowOfId; // built on first use
};

} // namespace wenu
