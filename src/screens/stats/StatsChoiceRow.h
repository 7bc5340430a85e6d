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
    StatsChoiceRow(const QString &accessibleName, const StatsChoiceButton::Look &look, QWidget *parent = nullptr);

    void setChoices(const QList<StatsChoice> &choices);
    StatsChoiceButton *button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatsChoiceButton::Look m_look;
    QList<StatsChoiceButton *> m_buttons;
};

} // namespace wenu
