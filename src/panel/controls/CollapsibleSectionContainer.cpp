/*
 * Shows a section as a title row above a body that opens and closes. A click on the title only
 * calls the owner's callback; the section moves when the owner answers with setExpanded(). That
 * call updates the title, the body and an animated value from 0 to 1, and each step of that value
 * runs placeHeaderButtons(), which slides and fades the header's buttons.
 */
#include "panel/controls/CollapsibleSectionContainer.h"

#include "panel/controls/PlainButton.h"
#include "panel/controls/RevealingContent.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

// The title row's toggle: chevron, title and the blank space after it.
class SectionTitleButton : public PlainButton
{
public:
    SectionTitleButton(QString title, QWidget *parent)
        : PlainButton(parent, theme::timing::hover)
        , m_title(std::move(title))
    {
        setAccessibleName(m_title);
    }

    // The container writes these two flags directly, so it has to call update() on the button
    // itself afterwards.
    bool expanded = false;
    bool sectionHovered = false;

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(theme::font(15, QFont::Medium));
        // The 22 is the chevron's 12 and a gap of 10, the same offset at which paintEvent() starts
        // the title.
        return QSize(22 + metrics.horizontalAdvance(m_title), metrics.height() + 24);
    }

    QString chevronSymbol() const { return expanded ? "chevron.down" : "chevron.right"; }
    QColor chevronColor() const { return expanded || sectionHovered ? theme::accent() : theme::white(0.6); }
    QColor titleColor() const
    {
        // Expanded wins over hover. A collapsed title dims from 0.85 to 0.7 under the pointer,
        // while its chevron turns to the accent colour.
        if (expanded)
            return theme::white(1.0);
        return sectionHovered ? theme::white(0.7) : theme::white(0.85);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal middle = height() / 2.0;
        paintSymbol(painter, chevronSymbol(), QRectF(0, middle - 6, 12, 12), chevronColor(), QFont::DemiBold);
        painter.setFont(theme::font(15, QFont::Medium));
        painter.setPen(titleColor());
        painter.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    }

private:
    QString m_title;
};

CollapsibleSectionContainer::CollapsibleSectionContainer(CollapsibleSection section, bool isExpanded,
                                                         std::function<void()> onToggle, QWidget *content,
                                                         QWidget *headerButtons, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_expanded(isExpanded)
    , m_onToggle(std::move(onToggle))
    , m_title(new SectionTitleButton(title(), nullptr))
    , m_titleRow(new QWidget(this))
    , m_headerButtons(headerButtons ? headerButtons : new QWidget)
    , m_reveal(new AnimatedValue(this, isExpanded ? 1 : 0))
{
    setAttribute(Qt::WA_Hover);
    m_title->setParent(m_titleRow);
    m_title->expanded = isExpanded;
    m_headerButtons->setParent(m_titleRow);
    m_headerOpacity = new QGraphicsOpacityEffect(m_headerButtons);
    // The widget takes ownership of the effect and deletes one it had before, so buttons handed in
    // cannot keep a graphics effect of their own.
    m_headerButtons->setGraphicsEffect(m_headerOpacity);
    // The row has no layout, as placeHeaderButtons() positions its children by hand, so nothing
    // else would give it a height.
    m_titleRow->setFixedHeight(m_title->sizeHint().height());

    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    // These margins belong to the widget handed to RevealingContent, not to the outer layout,
    // which adds no space of its own around the body.
    insetLayout->setContentsMargins(2, 0, 2, 12);
    insetLayout->addWidget(content);
    m_body = new RevealingContent(inset, isExpanded, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleRow);
    layout->addWidget(m_body);

    // The expanded state is left alone here, so without a callback a click changes nothing.
    connect(m_title, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle)
            m_onToggle();
    });
    connect(m_reveal, &AnimatedValue::valueChanged, this, [this] { placeHeaderButtons(); });
    // Needed once by hand: the connection above reports later changes, not the starting value.
    placeHeaderButtons();
}

QString CollapsibleSectionContainer::title() const
{
    return rawValue(m_section);
}

QWidget *CollapsibleSectionContainer::titleButton() const
{
    return m_title;
}

void CollapsibleSectionContainer::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_title->expanded = expanded;
    m_title->update();
    m_body->setExpanded(expanded);
    m_reveal->animateTo(expanded ? 1 : 0, theme::timing::openClose);
    // Applies the new m_expanded to the buttons at once, so they stop or start taking clicks
    // without waiting for an animation step.
    placeHeaderButtons();
}

// Tracks the pointer over the whole section, body included, so the title also reacts while the
// pointer is over the content.
void CollapsibleSectionContainer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    m_title->sectionHovered = true;
    m_title->update();
}

void CollapsibleSectionContainer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_title->sectionHovered = false;
    m_title->update();
}

void CollapsibleSectionContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeaderButtons();
}

void CollapsibleSectionContainer::placeHeaderButtons()
{
    const int rowWidth = m_titleRow->width() > 0 ? m_titleRow->width() : width();
    const int rowHeight = m_titleRow->height();
    // The title button spans the full row, so it also lies beneath the header buttons.
    m_title->setGeometry(0, 0, rowWidth, rowHeight);
    const QSize buttons = m_headerButtons->sizeHint().boundedTo(QSize(rowWidth, rowHeight));
    const qreal reveal = m_reveal->value();
    // The buttons start 50 to the right and slide in. In a row 300 wide with buttons 60 wide, x is
    // 278 closed, 253 halfway and 228 open, which leaves 12 at the right edge.
    const int shift = qRound(50 * (1 - reveal));
    m_headerButtons->setGeometry(rowWidth - 12 - buttons.width() + shift, (rowHeight - buttons.height()) / 2,
                                 buttons.width(), buttons.height());
    m_headerOpacity->setOpacity(reveal);
    // While collapsed, clicks pass through to the title beneath, so a click on buttons that are
    // still fading out toggles the section.
    m_headerButtons->setAttribute(Qt::WA_TransparentForMouseEvents, !m_expanded);
    // Either condition alone would fall short: the value keeps the buttons visible until they have
    // faded out, and m_expanded shows them at the start of opening, when the value is still 0.
    m_headerButtons->setVisible(reveal > 0 || m_expanded);
    // Keeps them above the title button, which would otherwise take their clicks.
    m_headerButtons->raise();
}

} // namespace wenu
