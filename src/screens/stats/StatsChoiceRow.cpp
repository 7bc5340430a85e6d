#include "screens/stats/StatsChoiceRow.h"

#include "panel/controls/AccessibleRole.h"
#include "screens/stats/StatsLook.h"

#include <QHBoxLayout>
#include <QPainter>

namespace wenu {

StatsChoiceRow::StatsChoiceRow(const QString &accessibleName, const StatsChoiceButton::Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setAccessibleName(accessibleName);
    setAccessibleRole(this, QAccessible::Grouping);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

void StatsChoiceRow::setChoices(const QList<StatsChoice> &choices)
{
    while (m_buttons.size() < choices.size()) {
        auto *button = new StatsChoiceButton(m_look, this);
        const int index = int(m_buttons.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] { Q_EMIT chosen(index); });
        layout()->addWidget(button);
        m_buttons.append(button);
    }
    for (qsizetype i = 0; i < choices.size(); ++i)
        m_buttons[i]->setChoice(choices[i]);
}

void StatsChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    statslook::paintPanel(painter, rect(), m_look.radius, 0.06, 0.1);
}

} // namespace wenu
