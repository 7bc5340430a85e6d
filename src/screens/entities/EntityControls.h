#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>

namespace wenu {

class AnimatedValue;

// A full-width action of an entity drawer: its text (after a symbol, when it
// has one) on a rounded rectangle tinted by its colour, outlined brighter
// under the pointer; at half strength while it cannot be pressed.
class EntityButton : public PlainButton
{
    Q_OBJECT

public:
    EntityButton(const QString &text, const QColor &tint, QWidget *parent = nullptr);
    void setTint(const QColor &tint);
    void setSymbol(const QString &symbol);
    QColor tint() const { return m_tint; }
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    QString m_symbol;
};

// A choice shown as a small painted face that is lit while chosen: a day
// circle of a habit, a status chip or a colour swatch of a project.
class ChoiceChip : public PlainButton
{
    Q_OBJECT

public:
    enum class Shape { dayCircle, statusChip, swatch };

    ChoiceChip(Shape shape, const QString &text, const QString &accessibleName, const QColor &color,
               QWidget *parent = nullptr);
    void setColors(const QColor &fill, const QColor &outline);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
    QColor m_color;
    QColor m_outline;
};

// An on/off switch without a label, tinted by the accent while on.
class EntitySwitch : public PlainButton
{
    Q_OBJECT

public:
    explicit EntitySwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;

private:
    AnimatedValue *m_knob;
};

// A header link: a symbol and a short text ("Back", "Edit"), brighter under the pointer.
class HeaderLink : public PlainButton
{
    Q_OBJECT

public:
    enum class Look { back, edit };

    HeaderLink(Look look, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

void paintEntityFocusRing(QPainter &painter, const QRectF &rect, qreal radius);

} // namespace wenu
