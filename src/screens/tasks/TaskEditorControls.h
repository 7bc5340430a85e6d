#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QWidget>

namespace wenu {

class AnimatedValue;

// A full-width button of the editor ("Create Task", "Delete Task"): its text
// on a rounded rectangle tinted by its colour, outlined brighter under the
// pointer; drawn at half strength while it cannot be pressed.
class TaskDrawerButton : public PlainButton
{
    Q_OBJECT

public:
    TaskDrawerButton(const QString &text, const QColor &tint, QWidget *parent = nullptr);
    // Fill and outline at rest and under the pointer, as opacities of the tint.
    void setStrengths(qreal fill, qreal outline, qreal hoverOutline);
    void setVerticalPadding(int padding);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    qreal m_fill = 0.15;
    qreal m_outline = 0.4;
    qreal m_hoverOutline = 0.6;
    int m_verticalPadding = 10;
};

// A switch without a label, drawn at 0.8 of the usual size.
class ToggleSwitch : public PlainButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;

private:
    AnimatedValue *m_knob;
};

// A weekday of a recurring item: its letter in a circle, lit while chosen.
class WeekdayChip : public PlainButton
{
    Q_OBJECT

public:
    WeekdayChip(const QString &letter, const QString &dayName, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The link from a subtask to its parent: "Subtask of" and the parent's name.
class ParentTaskLink : public PlainButton
{
    Q_OBJECT

public:
    explicit ParentTaskLink(QWidget *parent = nullptr);
    void setParentName(const QString &name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

// A small turning ring that says something is loading.
class ActivitySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ActivitySpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {11, 11}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AnimatedValue *m_turn;
};

// Draws the keyboard focus ring of the editor's painted buttons.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);

} // namespace wenu
