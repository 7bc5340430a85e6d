#include "screens/stats/ComparisonGrid.h"

#include "screens/stats/ComparisonCard.h"

#include <QGridLayout>

namespace wenu {

namespace {

constexpr int columns = 2;

} // namespace

ComparisonGrid::ComparisonGrid(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
}

void ComparisonGrid::setCards(const QList<ComparisonCardData> &cards)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    while (m_cards.size() < cards.size()) {
        auto *card = new ComparisonCard(this);
        const int index = int(m_cards.size());
        grid->addWidget(card, index / columns, index % columns);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < cards.size(); ++i)
        m_cards[i]->setData(cards[i]);
}

} // namespace wenu
