#pragma once

#include "panel/controls/PlainButton.h"

#include <QStringList>

#include <optional>

namespace wenu {

class AnimatedValue;

// The current task's checkbox: a rounded square that turns green with a tick.
class TaskCheckbox : public PlainButton
{
    Q_OBJECT
public:
    explicit TaskCheckbox(QWidget *parent = nullptr);

    void setTicked(bool ticked);
    bool isTicked() const { return m_ticked; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ticked = false;
};

// The queue icon of the pill's row: a pointer moving over it opens the queue,
// a press opens or closes it at once. An icon that appears or slides under a
// pointer at rest is not hovered: the window system's enter alone says
// nothing of where the person moved.
class QueueIconButton : public PlainButton
{
    Q_OBJECT
public:
    explicit QueueIconButton(QWidget *parent = nullptr);

    void setLit(bool lit);
    bool isPointerOver() const { return m_pointerOver; }
    QSize sizeHint() const override { return {20, 20}; }

Q_SIGNALS:
    void pointerOverChanged(bool over);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void setPointerOver(bool over);

    AnimatedValue *m_lit;
    bool m_pointerOver = false;
};

// A banner's words in the lines the pill made room for, drawn from the top of
// its rectangle down; a screen reader hears the whole message, also where the
// last line shown ends in an ellipsis.
class BannerMessage : public QWidget
{
    Q_OBJECT
public:
    explicit BannerMessage(QWidget *parent = nullptr);

    void setMessage(const QString &message, const QStringList &lines, const QFont &font);
    const QStringList &lines() const { return m_lines; }
    // The share of the pill's content shown, as it fades in.
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
    QFont m_font;
    double m_opacity = 1;
};

// The round stop control beside the pill that widens to read "End session?".
// It reports the pointer across itself; the pill decides what that does.
class StopControl : public PlainButton
{
    Q_OBJECT
public:
    explicit StopControl(QWidget *parent = nullptr);

    // How the pill shows it: widened, the shine on, the shine's centre as a share of the width.
    void setLook(bool widened, bool shining, double shinePosition);
    // The width it is heading for, 44 or 150.
    int targetWidth() const;

Q_SIGNALS:
    // The pointer at x across the control; none when it left.
    void pointerMoved(std::optional<double> x, double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_widened = false;
    AnimatedValue *m_label;
    AnimatedValue *m_shine;
    AnimatedValue *m_shinePosition;
};

} // namespace wenu
