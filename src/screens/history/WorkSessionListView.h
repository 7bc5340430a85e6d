#pragma once

#include "panel/controls/PaintedList.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace wenu {

class AnimatedValue;
class WorkSessionListModel;

// The history's session cards, painted from the model one under the other,
// as tall as its cards, in the panel's scrolling column: only the cards in
// view are painted. The card under the pointer brightens and lifts; a click
// opens it; the keyboard walks the cards (Return opens). Cards are offered to
// screen readers as list items.
class WorkSessionListView : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    WorkSessionListView(WorkSessionListModel &model, const QColor &highlight, std::function<void(int row)> onOpen,
                        QWidget *parent = nullptr);

    int cardHeight() const;
    QRect cardRect(int row) const;
    std::optional<int> cardAt(const QPoint &point) const;
    std::optional<int> hoveredCard() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;

private:
    void paintCard(QPainter &painter, int row, qreal hover) const;
    void setHovered(std::optional<int> row);
    void rowsReset();

    WorkSessionListModel &m_model;
    QColor m_highlight;
    std::function<void(int)> m_onOpen;
    std::optional<int> m_hovered;
    std::optional<int> m_fading; // the card the pointer just left, easing back
    AnimatedValue *m_hover;
    AnimatedValue *m_unhover;
    int m_cardHeight;
    int m_current = 0;
};

} // namespace wenu
