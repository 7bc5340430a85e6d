/*
 * Paints a title and wrapped lines directly, while real child buttons sit in a layout created by
 * the first added action. Because the layout knows nothing of painted text, a fixed spacer can
 * reserve the text's height. Measuring and painting therefore use the same fonts and gaps, and
 * changing the lines updates the spacer along with the size hint.
 */
#include "panel/placeholders/GlassPlaceholder.h"

#include "panel/placeholders/GlassButton.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <QPainter>

namespace wenu::panel {

namespace {
constexpr int padding = 16;
constexpr int titleSize = 15;
constexpr int lineSize = 12;
} // namespace

GlassPlaceholder::GlassPlaceholder(const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_lines(lines)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The card paints its words; a screen reader reads them from here.
    setAccessibleName(title);
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

// Painting follows this at once, but the button layout reads it just once, on the first addAction.
// Call it before adding actions so that both agree.
void GlassPlaceholder::setCompact(bool compact)
{
    m_compact = compact;
    update();
}

void GlassPlaceholder::addAction(const QString &label, std::function<void()> action)
{
    // The first action fixes the arrangement; later ones join the same row. In compact mode that
    // row is the widget's whole layout, otherwise it is nested in a column.
    if (!m_actions) {
        m_actions = new QHBoxLayout;
        m_actions->setSpacing(8);
        if (m_compact) {
            m_actions->setContentsMargins(padding, 2, 8, 2);
            m_actions->addStretch();
            setLayout(m_actions);
        } else {
            auto *column = new QVBoxLayout(this);
            column->setContentsMargins(padding, padding, padding, padding);
            if (m_actionsBelowText) {
                // Holds the painted text's place so the buttons start beneath it. The column takes
                // ownership; the pointer is kept so setLines can resize the spacer.
                m_textSpace = new QSpacerItem(0, textHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
                column->addItem(m_textSpace);
                column->addLayout(m_actions);
                column->addStretch();
            } else {
                column->addStretch();
                column->addLayout(m_actions);
            }
        }
    }
    auto *button = new GlassButton(label, this);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    m_actions->addWidget(button);
    updateGeometry();
}

void GlassPlaceholder::setActionsBelowText(bool below)
{
    // Takes effect when the first action builds the layout, so a later call moves nothing.
    m_actionsBelowText = below;
}

void GlassPlaceholder::setLines(const QStringList &lines)
{
    m_lines = lines;
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    if (m_textSpace) {
        m_textSpace->changeSize(0, textHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer's changeSize does not notify its layout, which would go on using cached sizes
        // without this.
        layout()->invalidate();
    }
    updateGeometry();
    update();
}

void GlassPlaceholder::setFrameless(bool frameless)
{
    m_frameless = frameless;
    update();
}

int GlassPlaceholder::textHeight() const
{
    const QFont titleFont = theme::font(titleSize, QFont::DemiBold);
    const QFont lineFont = theme::font(lineSize);
    // The gaps, 8 under the title and 6 after each line, must match those in paintEvent. With a
    // 20-pixel title and two 15-pixel lines the result is 20 + 8 + 21 + 21 = 70.
    int height = QFontMetrics(titleFont).height() + 8;
    const QFontMetrics lineMetrics(lineFont);
    // Wraps at 248 pixels, the hinted width of 280 less both paddings; the 1000 is just generous
    // room for height.
    for (const QString &line : m_lines)
        height += lineMetrics.boundingRect(QRect(0, 0, 280 - padding * 2, 1000), Qt::TextWordWrap, line).height() + 6;
    return height;
}

QSize GlassPlaceholder::sizeHint() const
{
    const int width = 280;
    int height = padding * 2 + textHeight();
    // Adds a button's hinted height of 34 and a gap of 10, so 70 pixels of text give 32 + 70 + 44
    // = 146.
    if (m_actions)
        height += 34 + 10;
    return {width, height};
}

void GlassPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_frameless)
        paintGlassCard(painter, rect(), 18);
    const QFont titleFont = theme::font(titleSize, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(theme::white(0.95));
    if (m_compact) {
        // The row's size hint includes its margins, so a long title is elided before it reaches
        // the buttons.
        const int actions = m_actions ? m_actions->sizeHint().width() : 0;
        const QRect row = rect().adjusted(padding, 0, -actions, 0);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, row.width()));
        return;
    }
    QRect text = rect().adjusted(padding, padding, -padding, -padding);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter.drawText(text.left(), text.top(), text.width(), titleHeight, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, text.width()));
    int y = text.top() + titleHeight + 8;
    painter.setFont(theme::font(lineSize));
    painter.setPen(theme::white(0.7));
    for (const QString &line : m_lines) {
        // Each line gets the height that remains; once none is left, the rest are not drawn.
        const QRect bounds(text.left(), y, text.width(), text.bottom() - y);
        if (bounds.height() <= 0)
            break;
        // Receives the area the wrapped text really took, so a line that wraps to two rows pushes
        // the next one down accordingly.
        QRect used;
        painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line, &used);
        y += used.height() + 6;
    }
}

} // namespace wenu::panel
