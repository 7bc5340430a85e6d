/*
 * Builds the shared pieces of the onboarding pages: the scrolling column, tinted boxes, badges,
 * quiet buttons and instruction lists. The larger helpers are made of the smaller ones:
 * instructionBox() stacks rows from instructionRow(), and pageColumn() gets its inner layout from
 * pageLayout(). Most helpers take the parent for the new widget and return it for the caller to
 * place. The two page helpers instead install a layout on the page they are given, so that page
 * must not have one yet.
 */
#include "screens/onboarding/OnboardingKit.h"

#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace wenu::onboarding {

PageColumn pageColumn(QWidget *page, int topGap)
{
    // Splits the top gap into a fixed part above the scroll area and a part that scrolls. With
    // signOutBand at 46, a gap of 60 gives 46 fixed and 14 scrolling, while a gap of 30 gives 30
    // and 0. The minimum keeps the scrolling part from going negative, and the sum is always
    // topGap.
    const int band = std::min(topGap, signOutBand);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, band, 0, 0);
    auto *column = new QWidget;
    auto *area = new QScrollArea(page);
    setSeeThroughContent(area, column);
    useGlassScrollBar(area);
    outer->addWidget(area);
    // No side inset is set here, so the content reaches both edges of the column unless the caller
    // insets it through the returned layout.
    QVBoxLayout *layout = pageLayout(column, 0);
    layout->addSpacing(topGap - band);
    return {area, column, layout};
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
    // Changing the members alone would leave the old colours on screen until something else caused
    // a repaint.
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRoundedFill(painter, rect(), m_radius, m_fill, m_outline);
}

SymbolMark *symbolBadge(const QString &symbol, const QColor &color, int diameter, int symbolSize, QWidget *parent)
{
    auto *badge = new SymbolMark(symbol, color, symbolSize, QFont::DemiBold, parent);
    // The frame fixes the badge's size apart from the symbol's, so badges with different symbols
    // line up when they share a diameter.
    badge->setFrameSize({diameter, diameter});
    badge->setDisc(0.15);
    return badge;
}

TextButton *quietButton(const QString &text, QWidget *parent)
{
    auto *button = new TextButton(text, theme::text::body, theme::white(0.5), theme::white(0.8), parent);
    button->setPadding(8, 4);
    return button;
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
        // The fixed square keeps the ellipse below a true circle and stops a layout from
        // stretching it.
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the circle. The pen is set
        // again for the number, which is painted last so that it lies on top.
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
    // The number is one size smaller than the text, 12 beside 13 for example. Top alignment keeps
    // the circle at the first line when the text wraps onto several.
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
    // The numbers come from the position in the list, starting at 1, so callers pass the steps
    // without any. An empty list leaves the heading alone in the box.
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
    // Together with the equal stretch at the end, this centres the check and the text as one
    // group.
    layout->addStretch(1);
    layout->addWidget(
        new SymbolMark(QStringLiteral("checkmark.circle.fill"), theme::systemGreen(), 16, QFont::DemiBold, row));
    QLabel *label = (new TextLabel(text, theme::text::body, theme::systemGreen(), row))->wrapping();
    // Has to follow wrapping(), so that the text stays on one line. A label free to wrap between
    // two stretches could be squeezed narrow and broken up.
    label->setWordWrap(false);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

} // namespace wenu::onboarding
