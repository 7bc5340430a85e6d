#pragma once

#include "panel/controls/PlainButton.h"
#include "panel/controls/TintedButton.h"

#include <QColor>

namespace wenu {

// A full-width action of an entity drawer, with more room beside its text
// than the task editor's.
class EntityButton : public TintedButton
{
    Q_OBJECT

public:
    EntityButton(const QString &text, const QColor &tint, QWidget *parent = nullptr);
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

} // namespace wenu
