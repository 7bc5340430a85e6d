#include "screens/stats/FocusScoreCard.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int padding = statslook::cardPadding;
constexpr int rowGap = 12;
constexpr int barHeight = 8;

QFont scoreFont()
{
    return theme::font(24, QFont::Bold);
}

} // namespace

FocusScoreCard::FocusScoreCard(QWidget *parent)
    : QWidget(parent)
    , m_score(new AnimatedValue(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(QStringLiteral("Focus Score"));
}

void FocusScoreCard::setData(const FocusScoreData &data)
{
    const bool scoreChanged = data.score != m_data.score;
    m_data = data;
    setAccessibleDescription(scoreText(data.score) + QStringLiteral(", Focused: ") + data.focusedText
                             + QStringLiteral(", Distracted: ") + data.distractedText);
    if (m_hasAppeared && scoreChanged)
        m_score->animateTo(data.score, theme::motion::figureChange);
    update();
}

qreal FocusScoreCard::scoreShown() const
{
    return m_score->value();
}

QColor FocusScoreCard::scoreColor() const
{
    switch (scoreBand(m_score->value())) {
    case ScoreBand::good: return theme::successGreen();
    case ScoreBand::fair: return theme::systemOrange();
    case ScoreBand::poor: return theme::warningRed();
    }
    return theme::warningRed();
}

QSize FocusScoreCard::sizeHint() const
{
    const int header = QFontMetrics(scoreFont()).height();
    const int details = QFontMetrics(theme::font(11)).height();
    return {288, 2 * padding + header + barHeight + details + 2 * rowGap};
}

void FocusScoreCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    m_score->animateTo(m_data.score, theme::motion::figureEntrance);
}

void FocusScoreCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    statslook::paintPanel(painter, rect(), 12, 0.06, 0.1);
    const qreal inner = width() - 2 * padding;

    const int header = QFontMetrics(scoreFont()).height();
    painter.setFont(theme::font(13, QFont::DemiBold));
    painter.setPen(theme::white());
    painter.drawText(QRectF(padding, padding, inner, header), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Focus Score"));
    painter.setFont(scoreFont());
    painter.setPen(scoreColor());
    painter.drawText(QRectF(padding, padding, inner, header), Qt::AlignRight | Qt::AlignVCenter,
                     scoreText(m_score->value()));

    qreal y = padding + header + rowGap;
    statslook::paintShareBar(painter, QRectF(padding, y, inner, barHeight), m_score->value() / 100, scoreColor());
    y += barHeight + rowGap;

    // Focused: 4h 10m • Distracted: 15m
    struct Part
    {
        QString text;
        QFont font;
        QColor color;
    };
    const QFont label = theme::font(11);
    const QFont figure = theme::font(11, QFont::Medium);
    const QList<Part> parts = {
        {QStringLiteral("Focused:"), label, theme::white(0.5)},
        {m_data.focusedText, figure, theme::successGreen(0.9)},
        {QStringLiteral("•"), label, theme::white(0.3)},
        {QStringLiteral("Distracted:"), label, theme::white(0.5)},
        {m_data.distractedText, figure, theme::warningRed(0.9)},
    };
    const qreal lineHeight = QFontMetricsF(label).height();
    qreal x = padding;
    for (const Part &part : parts) {
        const QFontMetricsF metrics(part.font);
        const QString text = metrics.elidedText(part.text, Qt::ElideRight, std::max(0.0, padding + inner - x));
        painter.setFont(part.font);
        painter.setPen(part.color);
        painter.drawText(QRectF(x, y, padding + inner - x, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 4;
    }
}

} // namespace wenu
