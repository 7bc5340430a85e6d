#include "panel/frame/PanelColumnWidget.h"

#include "panel/frame/ScreenFactory.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/PanelColumn.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

namespace wenu::panel {

namespace geometry = theme::geometry;

namespace {
constexpr PanelPage pageOrder[] = {PanelPage::accountSettings, PanelPage::workSessionStats, PanelPage::taskStats,
                                   PanelPage::workSessionSummary};
}

PanelColumnWidget::PanelColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_factory(factory)
    , m_fullWindow(new QWidget(this))
    , m_full(factory.fullPanel(view, m_fullWindow))
    , m_mini(factory.miniPanel(view, this))
    , m_chat(factory.chat(view, this))
    , m_footer(factory.footer(view, this))
    , m_chatSlide(new AnimatedValue(this))
    , m_pageSlide(new AnimatedValue(this))
{
    for (AnimatedValue *value : {m_chatSlide, m_pageSlide})
        connect(value, &AnimatedValue::valueChanged, this, &PanelColumnWidget::relayout);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&view.panel(), &PanelColumn::changed, this, [this] {
        syncPages();
        relayout();
    });
    connect(&view, &ContentView::showingChatChanged, this,
            [this] { m_chatSlide->animateTo(m_view.showingChat() ? 1 : 0, theme::motion::chatSlide); });
    syncPages();
    relayout();
}

QWidget *PanelColumnWidget::pageWidget(PanelPage page) const
{
    const auto found = m_pages.find(page);
    return found == m_pages.end() ? nullptr : found->second;
}

void PanelColumnWidget::resizeEvent(QResizeEvent *)
{
    relayout();
}

void PanelColumnWidget::syncPages()
{
    const PanelState &state = m_view.state();
    for (PanelPage page : pageOrder) {
        const bool shown = state.isPageShown(page);
        QWidget *existing = pageWidget(page);
        // A page starts afresh each time it opens.
        if (shown && !existing) {
            QWidget *widget = m_factory.page(m_view, page, this);
            widget->show();
            m_pages[page] = widget;
        } else if (!shown && existing) {
            existing->deleteLater();
            m_pages.erase(page);
        }
    }
    m_pageSlide->animateTo(m_view.panel().isPageShowing() ? 1 : 0, theme::motion::page);
}

void PanelColumnWidget::relayout()
{
    const PanelColumn &column = m_view.panel();
    // The frame animates the column's height towards the view's target.
    const double height = this->height();
    const int width = geometry::panelWidth;
    const int chatShift = int(-width * m_chatSlide->value());
    const int pageShift = int(-width * m_pageSlide->value());

    // The full panel is laid out at one height; the window onto it follows the panel.
    const int fullHeight = int(m_view.maxPanelHeight() - geometry::footerHeight + 170);
    m_fullWindow->setGeometry(chatShift + pageShift, 0, width, int(height - geometry::footerHeight + 30));
    m_full->setGeometry(0, 0, width, fullHeight);
    m_fullWindow->setAttribute(Qt::WA_TransparentForMouseEvents, !column.fullPanelTakesInput());
    // The mini panel starts with the same header, so the full one need not show through.
    m_fullWindow->setVisible(m_pageSlide->value() < 1 && !column.miniPanelVisible());

    m_mini->setGeometry(chatShift, 0, width, std::max(0, int(height - geometry::footerHeight)));
    m_mini->setVisible(column.miniPanelVisible());
    m_mini->setAttribute(Qt::WA_TransparentForMouseEvents, !column.miniPanelTakesInput());
    m_mini->raise();

    for (auto &[page, widget] : m_pages) {
        widget->setGeometry(chatShift + int(width * (1 - m_pageSlide->value())), 0, width,
                            int(PanelColumn::pageHeight(page, height)));
        widget->raise();
    }

    m_chat->setGeometry(width + chatShift, 0, width, std::max(0, int(height - geometry::footerHeight)));
    // Slid out, the chat lies outside the column but would still be offered to screen readers.
    m_chat->setVisible(m_chatSlide->value() > 0);
    m_chat->raise();
    m_footer->setGeometry(0, int(height - geometry::footerHeight), width, geometry::footerHeight);
    m_footer->setVisible(!column.isPageShowing());
    m_footer->raise();
}

} // namespace wenu::panel
