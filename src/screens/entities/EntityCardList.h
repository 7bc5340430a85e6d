#pragma once

#include "panel/controls/PaintedList.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace wenu {

// One card of a section's list: its name, an optional one-line detail, and
// the done look (dimmed and struck through).
struct EntityCard
{
    QString key;
    QString name;
    QString detail;
    bool done = false;

    bool operator==(const EntityCard &) const = default;
};

// The painted cards of the projects, habits and notes sections: one rounded
// card per entry with a chevron, lifted under the pointer; pressing one runs
// the owner's action with its key. Names wrap, details take one line.
class EntityCardList : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    EntityCardList(int spacing, std::function<void(const QString &key)> onPress, QWidget *parent = nullptr);

    void setCards(const QList<EntityCard> &cards);
    const QList<EntityCard> &cards() const { return m_cards; }
    QRect cardRect(int index) const;
    // The lines card index's name takes at the list's width.
    QStringList nameLines(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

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
    struct Placed
    {
        QRect rect;
        QStringList nameLines;
    };

    // Where each card lies at width, its name wrapped: kept for one width,
    // as every paint, hover and layout pass asks for it.
    const QList<Placed> &placedAt(int width) const;
    int indexAt(const QPoint &point) const;

    int m_spacing;
    std::function<void(const QString &)> m_onPress;
    QList<EntityCard> m_cards;
    int m_hovered = -1;
    mutable QList<Placed> m_placed;
    mutable int m_placedWidth = -1;
};

} // namespace wenu
