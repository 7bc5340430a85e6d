#include "panel/frame/PanelColumnWidget.h"

#include "panel/controls/KeyboardFocus.h"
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
    , m_chatSlide(new AnimatedValue(this))
    , m_pageSlide(new AnimatedValue(this))
{
    for (AnimatedValue *value : {m_chatSlide, m_pageSlide})
        connect(value, &AnimatedValue::valueChanged, this, &PanelColumnWidget::relayout);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&view.panel(), &PanelColumn::changed, this, [this] {
        buildOnceOpen();
        syncPages();
        relayout();
    });
    connect(&view, &ContentView::showingChatChanged, this,
            [this] { m_chatSlide->animateTo(m_view.showingChat() ? 1 : 0, theme::motion::chatSlide); });
}

void PanelColumnWidget::buildOnceOpen()
{
    if (isVisible() && m_view.state().panelMode() != PanelMode::closed)
        build();
}

void PanelColumnWidget::build()
{
    // Nothing here is seen before the panel first opens, and the panels cost a
    // good part of the program's start and, with thousands of tasks, of its memory.
    if (m_full)
        return;
    m_fullWindow = new QWidget(this);
    m_full = m_factory.fullPanel(m_view, m_fullWindow);
    m_mini = m_factory.miniPanel(m_view, this);
    m_chat = m_factory.chat(m_view, this);
    m_footer = m_factory.footer(m_view, this);
    for (QWidget *widget : {m_fullWindow, m_full, m_mini, m_chat, m_footer})
        widget->show();
    syncPages();
    relayout();
    Q_EMIT built();
}

void PanelColumnWidget::showEvent(QShowEvent *)
{
    buildOnceOpen();
}

QWidget *PanelColumnWidget::fullPanel()
{
    build();
    return m_full;
}

QWidget *PanelColumnWidget::miniPanel()
{
    build();
    return m_mini;
}

QWidget *PanelColumnWidget::chatWidget()
{
    build();
    return m_chat;
}

QWidget *PanelColumnWidget::footer()
{
    build();
    return m_footer;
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
    if (!m_full)
        return;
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
    if (!m_full)
        return;
    const PanelColumn &column = m_view.panel();
    // The frame animates the column's height towards the view's target.
    const double height = this->height();
    const int width = geometry::panelWidth;
    const int chatShift = int(-width * m_chatSlide->value());
    const int pageShift = int(-width * m_pageSlide->value());
    // What the chat or a page has slid over in full leaves the focus chain and
    // what screen readers walk, until it comes back.
    const bool coveredByChat = m_chatSlide->value() >= 1;

    // The full panel is laid out at one height; the window onto it follows the panel.
    const int fullHeight = int(m_view.maxPanelHeight() - geometry::footerHeight + 170);
    m_fullWindow->setGeometry(chatShift + pageShift, 0, width, int(height - geometry::footerHeight + 30));
    m_full->setGeometry(0, 0, width, fullHeight);
    m_fullWindow->setAttribute(Qt::WA_TransparentForMouseEvents, !column.fullPanelTakesInput());
    // The mini panel starts with the same header, so the full one need not show through.
    m_fullWindow->setVisible(m_pageSlide->value() < 1 && !column.miniPanelVisible() && !coveredByChat);

    m_mini->setGeometry(chatShift, 0, width, std::max(0, int(height - geometry::footerHeight)));
    m_mini->setVisible(column.miniPanelVisible() && !coveredByChat);
    m_mini->setAttribute(Qt::WA_TransparentForMouseEvents, !column.miniPanelTakesInput());
    m_mini->raise();

    for (auto &[page, widget] : m_pages) {
        widget->setGeometry(chatShift + int(width * (1 - m_pageSlide->value())), 0, width,
                            int(PanelColumn::pageHeight(page, height)));
        widget->setVisible(!coveredByChat);
        widget->raise();
    }

    m_chat->setGeometry(width + chatShift, 0, width, std::max(0, int(height - geometry::footerHeight)));
    // Slid out, the chat lies outside the column but would still be offered to screen readers.
    m_chat->setVisible(m_chatSlide->value() > 0);
    m_chat->raise();
    m_footer->setGeometry(0, int(height - geometry::footerHeight), width, geometry::footerHeight);
    m_footer->setVisible(!column.isPageShowing());
    m_footer->raise();
    releaseHiddenFocus(this);
}

} // namespace wenu::panel
