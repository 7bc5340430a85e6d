#include "screens/stats/StatsChoiceRow.h"

#include "panel/controls/AccessibleRole.h"
#include "screens/stats/StatsLook.h"

#include <QHBoxLayout>
#include <QPainter>

namespace wenu {

StatsChoiceRow::StatsChoiceRow(const QString &accessibleName, int count, const StatsChoiceButton::Look &look,
                               QWidget *parent)
    : QWidget(parent)
    , m_radius(look.radius)
{
    setAccessibleName(accessibleName);
    setAccessibleRole(this, QAccessible::Grouping);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < count; ++index) {
        auto *button = new StatsChoiceButton(look, this);
        // A click and a screen reader's toggle both check the button; the
        // checked one of a row cannot be unchecked, so choosing it again asks nothing.
        onToggle(button, [this, index](bool checked) {
            if (checked)
                Q_EMIT chosen(index);
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
}

void StatsChoiceRow::setChoices(const QList<StatsChoice> &choices)
{
    for (qsizetype i = 0; i < std::min(choices.size(), m_buttons.size()); ++i)
        m_buttons[i]->setChoice(choices[i]);
}

void StatsChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    statslook::paintPanel(painter, rect(), m_radius, 0.06, 0.1);
}

} // namespace wenu
