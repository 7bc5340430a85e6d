#include "screens/stats/PeriodNavigator.h"

#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wenu {

namespace {

constexpr int chevronFrame = 28;
constexpr qreal chevronSize = 12;

SymbolButton *chevron(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new SymbolButton(symbol, chevronSize, QFont::DemiBold, parent);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::TabFocus);
    button->setHoverScale(1);
    button->setFixedSize(chevronFrame, chevronFrame);
    return button;
}

void paintChevron(SymbolButton *button, bool available)
{
    const QColor symbol = theme::white(available ? 0.7 : 0.3);
    button->setColors(symbol, symbol);
    button->setBackdrop(theme::white(available ? 0.08 : 0.04));
}

} // namespace

PeriodNavigator::PeriodNavigator(QWidget *parent)
    : QWidget(parent)
    , m_previous(chevron(QStringLiteral("chevron.left"), QStringLiteral("Previous period"), this))
    , m_caption(new TextLabel(QString(), theme::text::fieldLabel, theme::white(0.9), this))
    , m_next(chevron(QStringLiteral("chevron.right"), QStringLiteral("Next period"), this))
{
    m_caption->setAlignment(Qt::AlignCenter);
    paintChevron(m_previous, true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_previous);
    row->addWidget(m_caption, 1);
    row->addWidget(m_next);
    connect(m_previous, &QAbstractButton::clicked, this, &PeriodNavigator::previousRequested);
    connect(m_next, &QAbstractButton::clicked, this, &PeriodNavigator::nextRequested);
}

void PeriodNavigator::setPeriod(const QString &caption, bool canGoForward)
{
    m_caption->setText(caption);
    m_next->setEnabled(canGoForward);
    paintChevron(m_next, canGoForward);
}

QString PeriodNavigator::caption() const
{
    return m_caption->text();
}

} // namespace wenu
