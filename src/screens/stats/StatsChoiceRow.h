#pragma once

#include "screens/stats/StatsChoiceButton.h"

#include <QList>
#include <QWidget>

namespace wenu {

// A selector: its choices side by side on one rounded glass strip.
class StatsChoiceRow : public QWidget
{
    Q_OBJECT
public:
    // Its buttons exist from the start, so they take their place in the keyboard's order.
    StatsChoiceRow(const QString &accessibleName, int count, const StatsChoiceButton::Look &look,
                   QWidget *parent = nullptr);

    // One choice per button, in order.
    void setChoices(const QList<StatsChoice> &choices);
    StatsChoiceButton *button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QList<StatsChoiceButton *> m_buttons;
};

} // namespace wenu
