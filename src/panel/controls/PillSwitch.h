#pragma once

#include "panel/controls/PlainButton.h"

namespace wenu {

// An on/off switch without a label: a small capsule tinted by the accent while
// on, centred in whatever size its form asks for.
class PillSwitch : public PlainButton
{
    Q_OBJECT

public:
    explicit PillSwitch(const QSize &sizeHint, QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_sizeHint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;

private:
    QSize m_sizeHint;
    AnimatedValue *m_knob;
};

} // namespace wenu
