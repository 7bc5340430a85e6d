#pragma once

#include "panel/controls/PaintedControls.h"

#include <QWidget>

namespace wenu {

class SubtaskList;

// The subtasks of the edited item, painted one line each: a checkbox, the
// name (struck through when complete), the due day and the estimate. Only
// the checkbox reacts; it is off while its own write runs.
class SubtaskRowsView : public QWidget, public PaintedControls
{
    Q_OBJECT

public:
    explicit SubtaskRowsView(SubtaskList &subtasks, QWidget *parent = nullptr);

    QRect rowRect(int row) const;
    QRect checkboxRect(int row) const;
    QSize sizeHint() const override;

    QAccessible::Role containerRole() const override { return QAccessible::List; }
    QStringList paintedChildren(const QString &parentKey) const override;
    std::optional<PaintedControl> paintedControl(const QString &key) const override;
    void pressPaintedControl(const QString &key) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<int> checkboxAt(const QPoint &point) const;
    std::optional<int> rowOf(const QString &key) const;

    SubtaskList &m_subtasks;
};

} // namespace wenu
