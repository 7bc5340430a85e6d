#pragma once

#include "model/Item.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

namespace wenu {

class WorkSessionPill;

// The queue's unfinished tasks, one row each.
class QueueListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setTasks(const QList<Item> &tasks);
    const QList<Item> &tasks() const { return m_tasks; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Item> m_tasks;
};

// Paints a queue row as the pill says: current, hovered or lifted while dragged.
class QueueRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    QueueRowDelegate(const WorkSessionPill &pill, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Paints the row at rect whatever its drag state (the dragged row goes last, above the others).
    void paintRow(QPainter &painter, const QRectF &rect, const Item &task, bool dragging) const;

private:
    const WorkSessionPill &m_pill;
};

// The rows of the queue: hover and drag go to the pill, which moves the rows.
class QueueListView : public QListView
{
    Q_OBJECT
public:
    QueueListView(WorkSessionPill &pill, QWidget *parent = nullptr);

    QueueListModel *queueModel() const { return m_model; }
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Up and Down go through the rows, Alt with them moves the row.
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void hoverRow(const std::optional<QString> &taskId);

    WorkSessionPill &m_pill;
    QueueListModel *m_model;
    QueueRowDelegate *m_delegate;
    std::optional<QString> m_hoveredId;
    // The press that may become a drag: its row and where it began.
    std::optional<int> m_pressRow;
    double m_pressY = 0;
    bool m_dragging = false;
};

// The open queue: its header ("Queue", "3 tasks"), a divider and the rows.
class QueuePanel : public QWidget
{
    Q_OBJECT
public:
    QueuePanel(WorkSessionPill &pill, QWidget *parent = nullptr);

    QueueListView *list() const { return m_list; }
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    WorkSessionPill &m_pill;
    QueueListView *m_list;
};

} // namespace wenu
