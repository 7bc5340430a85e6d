/*
 * Builds the widgets for all four content states once, then shows one state at a time. Input goes
 * to the drawer logic, whose changed signal runs sync, and sync copies visibility, error text,
 * cards and badge back into the widgets before asking for a new height fit. The size hint measures
 * whatever sync left showing, so the two must agree on which blocks exist. The logic object is
 * held by reference and must outlive this widget.
 */
#include "screens/chat/InsightsDrawerWidget.h"

#include "panel/controls/DrawerFrame.h"
#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/SymbolMark.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Geometry.h"
#include "panel/theme/Theme.h"
#include "screens/chat/InsightCardsView.h"
#include "screens/chat/InsightsDrawer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int padding = 20;
constexpr int blockSpacing = 16;
constexpr int stateSpacing = 12;

// A centred column of the given widgets, padded 24 above and below.
QWidget *stateBlock(std::initializer_list<QWidget *> widgets, Qt::Orientation orientation = Qt::Vertical)
{
    auto *block = new QWidget;
    // The casts give both branches one common pointer type, which the conditional expression
    // needs.
    QBoxLayout *layout = orientation == Qt::Vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(block))
                                                     : static_cast<QBoxLayout *>(new QHBoxLayout(block));
    layout->setContentsMargins(0, 24, 0, 24);
    layout->setSpacing(stateSpacing);
    // A stretch at each end keeps the horizontal row together in the middle; in a column the
    // per-widget alignment does the centring.
    if (orientation == Qt::Horizontal)
        layout->addStretch();
    for (QWidget *widget : widgets) {
        // Wrapped text takes the whole width and centres its own lines.
        const auto *label = qobject_cast<QLabel *>(widget);
        // An alignment flag would hold the label to its size hint instead of the full column
        // width, so wrapped labels are added without one.
        if (label && label->wordWrap())
            layout->addWidget(widget);
        else
            layout->addWidget(widget, 0, Qt::AlignHCenter);
    }
    if (orientation == Qt::Horizontal)
        layout->addStretch();
    return block;
}

// The red capsule with the number of cards shown.
class CountBadge : public QLabel
{
public:
    CountBadge()
    {
        setFont(theme::font(11, QFont::Bold));
        setAlignment(Qt::AlignCenter);
        // The margins enlarge the label's size hint, which leaves room for the capsule's round
        // ends around the digits.
        setContentsMargins(6, 2, 6, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, theme::white());
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::systemRed());
        // Half the height makes the ends full semicircles: a badge 18 high gets a radius of 9.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // The base class opens its own painter on this widget, and only one may be active at a
        // time, so this one ends first. The text is then drawn over the red.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// Most widgets are created without a parent and get their owner when they are added to a layout.
// The frame is the exception: it is a direct child outside the layout and is placed in
// resizeEvent.
InsightsDrawerWidget::InsightsDrawerWidget(InsightsDrawer &drawer, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_onClose(std::move(onClose))
    , m_frame(new DrawerFrame(this))
    , m_header(new QWidget)
    , m_badge(new CountBadge)
    , m_close(new SymbolButton(QStringLiteral("xmark"), 12, QFont::Medium))
    , m_scroll(new QScrollArea)
    , m_cards(new InsightCardsView)
{
    setAccessibleName(InsightsDrawer::title);
    // Escape reaches it from its controls; the drawer itself is no stop.
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setColors(theme::white(0.6), theme::white());
    onClick(m_close, [this] {
        if (m_onClose)
            m_onClose();
    });

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new TextLabel(InsightsDrawer::title, theme::text::drawerTitle, theme::white()));
    titleRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(m_close);
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    header->addLayout(titleRow);
    QLabel *hint = new TextLabel(InsightsDrawer::subtitle, theme::text::caption, theme::white(0.5));
    hint->setWordWrap(true);
    header->addWidget(hint);

    auto *spinner = new SymbolMark(QStringLiteral("arrow.triangle.2.circlepath"), theme::white(0.6), 16);
    m_loading = stateBlock(
        {spinner, new TextLabel(QStringLiteral("Loading notifications..."), theme::text::body, theme::white(0.6))},
        Qt::Horizontal);

    m_errorText = new TextLabel(QString(), theme::text::detail, theme::white(0.6));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_retry = new QPushButton(QStringLiteral("Try Again"));
    m_retry->setFont(theme::font(12, QFont::Medium));
    m_retry->setCursor(Qt::PointingHandCursor);
    // The background is written as HexArgb because the default colour name drops the alpha, which
    // would turn the faint white into a solid one.
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; "
                                          "border-radius: 6px; padding: 4px 12px; }")
                               .arg(theme::accent().name(), theme::white(0.1).name(QColor::HexArgb)));
    onClick(m_retry, [this] { m_drawer.retry(); });
    m_error = stateBlock(
        {new SymbolMark(QStringLiteral("exclamationmark.triangle"), theme::systemOrange(), 24), m_errorText, m_retry});

    m_empty =
        stateBlock({new SymbolMark(QStringLiteral("bell.slash"), theme::white(0.4), 24),
                    new TextLabel(QStringLiteral("No notifications"), theme::text::body, theme::white(0.6)),
                    new TextLabel(QStringLiteral("You're all caught up!"), theme::text::caption, theme::white(0.4))});

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    // These margins are counted again as plain numbers in sizeHint: 4 above and 4 below make its
    // 8, 2 on each side its 4. Change them together.
    contentLayout->setContentsMargins(2, 4, 2, 4);
    contentLayout->setSpacing(0);
    for (QWidget *widget : {m_loading, m_error, m_empty, static_cast<QWidget *>(m_cards)})
        contentLayout->addWidget(widget);
    // Takes up spare height, so the block that is showing stays at the top.
    contentLayout->addStretch();
    m_heightFit = new DrawerHeightFit(*this, *content);
    connect(m_heightFit, &DrawerHeightFit::heightChanged, this, &InsightsDrawerWidget::heightChanged);
    setSeeThroughContent(m_scroll, content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(blockSpacing);
    layout->addWidget(m_header);
    // The stretch factor gives the scroll area all height the header does not use.
    layout->addWidget(m_scroll, 1);

    connect(m_cards, &InsightCardsView::activated, this,
            [this](const DynamicInsight &insight) { m_drawer.activateInsight(insight); });
    connect(m_cards, &InsightCardsView::dismissed, this, [this](const QString &id) { m_drawer.dismissInsight(id); });
    connect(&m_drawer, &InsightsDrawer::changed, this, &InsightsDrawerWidget::sync);
    // Runs last, since it touches the state blocks, the cards and the height fit, which must all
    // exist by then. It also sets the first visibility without waiting for a signal.
    sync();
}

void InsightsDrawerWidget::sync()
{
    const InsightsDrawer::Content content = m_drawer.content();
    m_loading->setVisible(content == InsightsDrawer::Content::loading);
    m_error->setVisible(content == InsightsDrawer::Content::error);
    m_empty->setVisible(content == InsightsDrawer::Content::empty);
    m_cards->setVisible(content == InsightsDrawer::Content::cards);
    // Without an error the old text simply stays in the hidden block.
    if (const std::optional<QString> &error = m_drawer.loadError()) {
        m_errorText->setText(*error);
    }
    QList<InsightCardsView::Card> cards;
    // The cards state can come with an empty list, once every loaded insight has been removed; the
    // cards widget then shows nothing and the badge is hidden.
    for (const DynamicInsight &insight : m_drawer.visibleInsights())
        cards.append({insight, m_drawer.isSlidingOut(insight.id)});
    m_cards->setCards(cards);
    const std::optional<QString> badge = m_drawer.badgeText();
    m_badge->setVisible(badge.has_value());
    m_badge->setText(badge.value_or(QString()));
    m_badge->setAccessibleName(badge ? *badge + QStringLiteral(" notifications") : QString());
    // Comes after every visibility, text and card change, so that the fit is asked for with the
    // new content in place.
    m_heightFit->fit();
}

QSize InsightsDrawerWidget::sizeHint() const
{
    const int inner = theme::geometry::drawerWidth - 2 * padding;
    int content = 8;
    for (QWidget *widget : {m_loading, m_error, m_empty, static_cast<QWidget *>(m_cards)}) {
        // Tests isHidden rather than isVisible, because isVisible is false for every child until
        // the drawer itself is on screen, and the hint is needed before that. Wrapped text and
        // cards are measured at the real inner width, as their height depends on it.
        if (!widget->isHidden())
            content += widget->hasHeightForWidth() ? widget->heightForWidth(inner - 4) : widget->sizeHint().height();
    }
    const int header = m_header->hasHeightForWidth() ? m_header->heightForWidth(inner) : m_header->sizeHint().height();
    // With a header of 50 and cards of 200, content is 208 and the sum 20 + 50 + 16 + 208 + 20 =
    // 314. Cards of 800 would give 914, which is cut to maxHeight, and the scroll area takes the
    // rest.
    const int natural = padding + header + blockSpacing + content + padding;
    return QSize(theme::geometry::drawerWidth, qMin(maxHeight, natural));
}

void InsightsDrawerWidget::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base call keeps the key event accepted, so Escape does not travel on
    // to a parent. Without a close callback it goes the usual way.
    if (event->key() == Qt::Key_Escape && m_onClose) {
        m_onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InsightsDrawerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the frame, so it follows the widget's size here and is lowered to stay
    // behind the header and the scroll area.
    m_frame->setGeometry(rect());
    m_frame->lower();
}

} // namespace wenu
