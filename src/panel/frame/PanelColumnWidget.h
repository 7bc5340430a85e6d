#pragma once

#include "panel/ports/PanelState.h"

#include <QWidget>

#include <map>

namespace wenu {
class AnimatedValue;
}

namespace wenu::panel {

class ContentView;
class ScreenFactory;

// The panel column on screen: the full and mini panels, the pages over them,
// the chat sliding in from the right and the footer at the bottom.
class PanelColumnWidget : public QWidget
{
    Q_OBJECT

public:
    PanelColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent = nullptr);

    QWidget *fullPanel() const { return m_full; }
    QWidget *miniPanel() const { return m_mini; }
    QWidget *chatWidget() const { return m_chat; }
    QWidget *footer() const { return m_footer; }
    QWidget *pageWidget(PanelPage page) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncPages();
    void relayout();

    ContentView &m_view;
    ScreenFactory &m_factory;
    QWidget *m_fullWindow;
    QWidget *m_full;
    QWidget *m_mini;
    QWidget *m_chat;
    QWidget *m_footer;
    std::map<PanelPage, QWidget *> m_pages;
    AnimatedValue *m_chatSlide;
    AnimatedValue *m_pageSlide;
};

} // namespace wenu::panel
