#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QWidget>

namespace wenu {

class AnimatedValue;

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

} // namespace wenu
