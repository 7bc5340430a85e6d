#pragma once

#include "model/DynamicInsight.h"
#include "panel/controls/PaintedList.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

namespace wenu {

class AnimatedValue;

// The insight cards of the drawer, painted one under the other: an accent
// card with the title and text, or the coral warning card of the
// overdue-tasks insight. The card under the pointer lifts and shows a dismiss
// strip over its right quarter; a card sliding out fades and moves left.
// Screen readers reach each card and its dismiss button through PaintedControls.
class InsightCardsView : public QWidget, public PaintedList
{
    Q_OBJECT
public:
    struct Card
    {
        DynamicInsight insight;
        bool isSlidingOut = false;
    };

    explicit InsightCardsView(QWidget *parent = nullptr);

    void setCards(const QList<Card> &cards);
    const QList<Card> &cards() const { return m_cards; }
    // The card body and its dismiss strip, in the widget's coordinates.
    QRect cardRect(int index) const;
    QRect dismissRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated(const DynamicInsight &insight);
    void dismissed(const QString &insightId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;

private:
    // Emits for a copy of the card's insight.
    void press(int index, bool dismiss);
    int cardHeight(const Card &card, int width) const;
    void relayout();
    void setHovered(int index);
    void paintCard(QPainter &painter, int index) const;

    QList<Card> m_cards;
    QList<QRect> m_rects;
    int m_hovered = -1;
    bool m_dismissHovered = false;
    QHash<QString, AnimatedValue *> m_slides;
};

} // namespace wenu
