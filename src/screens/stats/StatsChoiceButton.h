#pragma once

#include "panel/controls/PlainButton.h"
#include "screens/stats/logic/StatsScreenData.h"

namespace wenu {

// One button of a range or metric selector: its caption (after a dot in the
// metric's colour, for a metric) on the selected colour, a lighter fill under
// the pointer, or nothing. A screen reader hears a radio button.
class StatsChoiceButton : public PlainButton
{
    Q_OBJECT
public:
    struct Look
    {
        qreal fontSize;
        int verticalPadding;
        qreal selectedOpacity; // of the choice's colour behind a selected button
        qreal hoverOpacity; // of white behind a hovered one
        bool hasDot;
        qreal radius;
    };
    static Look rangeLook();
    static Look metricLook();

    StatsChoiceButton(const Look &look, QWidget *parent = nullptr);

    const StatsChoice &choice() const { return m_choice; }
    void setChoice(const StatsChoice &choice);
    QColor textColor() const;
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    StatsChoice m_choice;
};

} // namespace wenu
