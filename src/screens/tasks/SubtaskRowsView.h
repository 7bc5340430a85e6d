#pragma once

#include "panel/controls/PaintedList.h"

#include <QWidget>

namespace wenu {

class SubtaskList;

// The subtasks of the edited item, painted one line each: a checkbox, the
// name (struck through when complete), the due day and the estimate. Only
// the checkbox reacts; it is off while its own write runs.
class SubtaskRowsView : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    explicit SubtaskRowsView(SubtaskList &subtasks, QWidget *parent = nullptr);

    QRect rowRect(int row) const;
    QRect checkboxRect(int row) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;

private:
    std::optional<int> checkboxAt(const QPoint &point) const;

    SubtaskList &m_subtasks;
};

} // namespace wenu
