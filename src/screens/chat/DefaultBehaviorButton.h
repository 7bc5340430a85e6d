#pragma once

#include "panel/controls/PlainButton.h"
#include "screens/chatrender/DefaultBehavior.h"

namespace wenu {

// The system symbol a welcome action's icon shows.
QString behaviorSymbol(DefaultBehaviorIcon icon);

// A welcome action of the empty chat: its icon, title and description on an
// accent card that a band of light sweeps across. Disabled, it fades to 0.6
// and shows no hover look.
class DefaultBehaviorButton : public PlainButton
{
    Q_OBJECT
public:
    explicit DefaultBehaviorButton(const DefaultBehavior &behavior, QWidget *parent = nullptr);

    const DefaultBehavior &behavior() const { return m_behavior; }
    // Where the sweeping band stands, 0 to 1; all buttons share one phase.
    void setShimmerPhase(qreal phase);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF textRect(qreal width) const;

    DefaultBehavior m_behavior;
    qreal m_phase = 0;
};

} // namespace wenu
