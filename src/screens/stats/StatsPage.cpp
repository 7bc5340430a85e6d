/*
 * Frames a statistics page: a back button and a title above one of three bodies, which are a
 * loading face, an empty face and the content given by the caller. All of it sits in one scrolled
 * column, so the header scrolls away with the rest. The page starts out loading, and showState
 * switches between the bodies, which are all built once in the constructor.
 */
#include "screens/stats/StatsPage.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/FootFade.h"
#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/PlainButton.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/Spinner.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/TileButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int facePadding = 60;
constexpr int fadeHeight = 40;
constexpr int headerGap = 8;

// "Loading stats..." under a turning ring.
class LoadingFace : public QWidget
{
public:
    explicit LoadingFace(QWidget *parent)
        : QWidget(parent)
        , m_turn(new AnimatedValue(this))
    {
        // The text is painted and not a label, so a screen reader knows it only through this role
        // and name.
        setAccessibleRole(this, QAccessible::StaticText);
        setAccessibleName(text());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The same sum that paintEvent places by: 120 for the padding, 16 for the ring and 12 for
        // the gap make 148, plus one line of text.
        setFixedHeight(2 * facePadding + ring + 12 + QFontMetrics(theme::font(12)).height());
    }

    static QString text() { return QStringLiteral("Loading stats..."); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // 360 degrees looks the same as 0, so the ring shows no jump where the loop begins again.
        m_turn->loop(0, 360, theme::motion::spinnerTurn);
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_turn->setValue(0);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF circle(width() / 2.0 - ring / 2.0, facePadding, ring, ring);
        paintSpinner(painter, circle, m_turn->value(), theme::white(), {2, 90, -100, theme::white(0.25)});
        painter.setFont(theme::font(12));
        painter.setPen(theme::white(0.6));
        painter.drawText(QRectF(0, circle.bottom() + 12, width(), QFontMetrics(painter.font()).height()),
                         Qt::AlignCenter, text());
    }

private:
    static constexpr int ring = 16;
    AnimatedValue *m_turn;
};

// A large faint symbol over a title and a line of advice.
class EmptyFaceView : public QWidget
{
public:
    EmptyFaceView(const StatsPage::EmptyFace &face, QWidget *parent)
        : QWidget(parent)
        , m_symbol(face.symbol)
    {
        auto *column = new QVBoxLayout(this);
        // The symbol is painted and has no place in the layout, so the top margin keeps its room:
        // 60 + 32 + 12 = 104 before the title.
        column->setContentsMargins(0, facePadding + symbolSide + 12, 0, facePadding);
        column->setSpacing(12);
        column->addWidget(
            (new TextLabel(face.title, {14, QFont::Medium}, theme::white(0.6), this))->wrapping(Qt::AlignCenter));
        column->addWidget(
            (new TextLabel(face.message, theme::text::detail, theme::white(0.4), this))->wrapping(Qt::AlignCenter));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, m_symbol, QRectF(width() / 2.0 - symbolSide / 2.0, facePadding, symbolSide, symbolSide),
                    theme::white(0.3));
    }

private:
    static constexpr int symbolSide = 32;
    QString m_symbol;
};

} // namespace

StatsPage::StatsPage(const QString &title, const EmptyFace &empty, QWidget *content, std::function<void()> onBack,
                     QWidget *parent)
    : QWidget(parent)
    , m_back(new TileButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), 35))
    , m_scroll(new QScrollArea(this))
    , m_content(content)
{
    m_back->setFocusRinged(true);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(statslook::pageInset, statslook::pageInset, statslook::pageInset, 20);
    stack->setSpacing(statslook::pageInset);

    auto *header = new QHBoxLayout;
    // Together with the stack's spacing this leaves 8 + 16 = 24 between the header and the body.
    header->setContentsMargins(0, 0, 0, headerGap);
    header->setSpacing(10);
    header->addWidget(m_back);
    auto *heading = new TextLabel(title, theme::text::title, theme::white(), column);
    header->addWidget(heading, 1);
    // The back button was made without a parent; joining the column's layout here gives it one.
    stack->addLayout(header);

    m_loading = new LoadingFace(column);
    m_empty = new EmptyFaceView(empty, column);
    stack->addWidget(m_loading);
    stack->addWidget(m_empty);
    // The layout makes the content a child of the column, so the page's widgets own it from here
    // on.
    stack->addWidget(m_content);
    // Takes up the spare height, so a short body stays right under the header.
    stack->addStretch(1);

    setSeeThroughContent(m_scroll, column);
    // The cards run on below a short panel's edge: the thin bar shows they do.
    useGlassScrollBar(m_scroll);
    // Whatever scrolls through the lowest 40 points fades out.
    new FootFade(m_scroll, fadeHeight);

    onClick(m_back, std::move(onBack));
    // Needs all three bodies to exist, so it comes after they are built.
    showState(StatsScreenState::loading);
}

QAbstractButton *StatsPage::backButton() const
{
    return m_back;
}

void StatsPage::showState(StatsScreenState state)
{
    m_state = state;
    // A hidden widget takes no room in the layout, so the body that shows follows the header
    // directly. The three conditions exclude each other, so no two bodies show together.
    m_loading->setVisible(state == StatsScreenState::loading);
    m_empty->setVisible(state == StatsScreenState::empty);
    m_content->setVisible(state == StatsScreenState::content);
}

void StatsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area is in no layout, so its size has to follow the page's here.
    m_scroll->setGeometry(rect());
}

} // namespace wenu
