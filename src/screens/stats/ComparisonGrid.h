#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QList>
#include <QWidget>

namespace wenu {

class ComparisonCard;

// The comparison cards two to a row, filled row by row.
class ComparisonGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ComparisonGrid(QWidget *parent = nullptr);

    void setCards(const QList<ComparisonCardData> &cards);
    ComparisonCard *card(int index) const { return m_cards.value(index); }

private:
    QList<ComparisonCard *> m_cards;
};

} // namespace wenu
