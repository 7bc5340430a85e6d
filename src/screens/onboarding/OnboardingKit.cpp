#include "screens/onboarding/OnboardingKit.h"

#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wenu::onboarding {

namespace {

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &outline)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill);
    if (outline.alpha() > 0)
        painter.strokePath(path, QPen(outline, 1));
}

} // namespace

QScrollArea *pageScroll(QWidget *column, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    setSeeThroughContent(area, column);
    return area;
}

QVBoxLayout *pageLayout(QWidget *page, int sideInset)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(sideInset, 0, sideInset, 0);
    layout->setSpacing(0);
    return layout;
}

TintedBox::TintedBox(const QColor &fill, const QColor &outline, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
    , m_radius(radius)
{ }

void TintedBox::setColors(const QColor &fill, const QColor &outline)
{
    m_fill = fill;
    m_outline = outline;
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillRounded(painter, rect(), m_radius, m_fill, m_outline);
}

SymbolBadge::SymbolBadge(const QString &symbol, const QColor &color, int diameter, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_symbolSize(symbolSize)
{
    setFixedSize(diameter, diameter);
}

void SymbolBadge::setSymbol(const QString &symbol, const QColor &color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

void SymbolBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::faded(m_color, 0.15));
    painter.drawEllipse(QRectF(rect()));
    const QRectF box(width() / 2.0 - m_symbolSize / 2.0, height() / 2.0 - m_symbolSize / 2.0, m_symbolSize,
                     m_symbolSize);
    paintSymbol(painter, m_symbol, box, m_color, QFont::DemiBold);
}

SymbolMark::SymbolMark(const QString &symbol, const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    setFixedSize(size, size);
}

void SymbolMark::setSymbol(const QString &symbol, const QColor &color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

void SymbolMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSymbol(painter, m_symbol, QRectF(rect()), m_color, QFont::DemiBold);
}

void paintSpinner(QPainter &painter, const QRectF &box, qreal angle, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    painter.rotate(angle);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    const qreal r = qMin(box.width(), box.height()) / 2.0 - 1;
    painter.drawArc(QRectF(-r, -r, 2 * r, 2 * r), 0, 270 * 16);
    painter.restore();
}

FilledButton::FilledButton(const QString &text, const QColor &fill, QWidget *parent)
    : PlainButton(parent)
    , m_fill(fill)
    , m_spin(new AnimatedValue(this))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FilledButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void FilledButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void FilledButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->loop(0, 360, theme::motion::spinnerTurn);
    else
        m_spin->setValue(0);
    update();
}

QSize FilledButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(15, QFont::DemiBold));
    return QSize(metrics.horizontalAdvance(text()) + 60, metrics.height() + 28);
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_fill;
    if (!isEnabled() && !m_busy)
        fill.setAlphaF(fill.alphaF() * 0.5);
    fillRounded(painter, rect(), 12, fill, theme::white(0.12 * hoverProgress()));
    const QFont font = theme::font(15, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - 24);
    const bool hasMark = m_busy || !m_symbol.isEmpty();
    const qreal markSize = 16;
    const qreal total = metrics.horizontalAdvance(shown) + (hasMark ? markSize + 8 : 0);
    qreal x = (width() - total) / 2.0;
    const QRectF mark(x, height() / 2.0 - markSize / 2.0, markSize, markSize);
    if (m_busy)
        paintSpinner(painter, mark, m_spin->value(), Qt::white);
    else if (!m_symbol.isEmpty())
        paintSymbol(painter, m_symbol, mark, Qt::white, QFont::DemiBold);
    if (hasMark)
        x += markSize + 8;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

QuietButton::QuietButton(const QString &text, QWidget *parent)
    : PlainButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
}

QSize QuietButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(13));
    return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 8);
}

void QuietButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(theme::font(13));
    painter.setPen(theme::white(0.5 + 0.3 * hoverProgress()));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

namespace {

// The step's number on an accent circle.
class NumberCircle : public QWidget
{
public:
    NumberCircle(const QString &number, int diameter, qreal fontSize, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
        , m_fontSize(fontSize)
    {
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::accent());
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(theme::font(m_fontSize, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    qreal m_fontSize;
};

} // namespace

QWidget *instructionRow(const QString &number, const QString &text, int circle, qreal fontSize, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new NumberCircle(number, circle, fontSize - 1, row), 0, Qt::AlignTop);
    layout->addWidget((new TextLabel(text, {fontSize}, theme::white(0.7), row))->wrapping(Qt::AlignLeft | Qt::AlignTop),
                      1);
    return row;
}

TintedBox *instructionBox(const QString &heading, const QStringList &steps, int circle, qreal fontSize, QWidget *parent)
{
    auto *box = new TintedBox(theme::white(0.05), theme::white(0.1), 12, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget((new TextLabel(heading, theme::text::bodyStrong, theme::white(0.8), box))
                          ->wrapping(Qt::AlignLeft | Qt::AlignTop));
    for (qsizetype i = 0; i < steps.size(); ++i)
        layout->addWidget(instructionRow(QString::number(i + 1), steps[i], circle, fontSize, box));
    return box;
}

QWidget *grantedLine(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(new SymbolMark(QStringLiteral("checkmark.circle.fill"), theme::systemGreen(), 16, row));
    QLabel *label = (new TextLabel(text, theme::text::body, theme::systemGreen(), row))->wrapping();
    label->setWordWrap(false);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

} // namespace wenu::onboarding
