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

    // Built when the panel first opens, or when one is asked for.
    QWidget *fullPanel();
    QWidget *miniPanel();
    QWidget *chatWidget();
    QWidget *footer();
    QWidget *pageWidget(PanelPage page) const;

Q_SIGNALS:
    // The panels are built: the panel is opening for the first time.
    void built();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void buildOnceOpen();
    void syncPages();
    void relayout();

    ContentView &m_view;
    ScreenFactory &m_factory;
    QWidget *m_fullWindow = nullptr;
    QWidget *m_full = nullptr;
    QWidget *m_mini = nullptr;
    QWidget *m_chat = nullptr;
    QWidget *m_footer = nullptr;
    std::map<PanelPage, QWidget *> m_pages;
    AnimatedValue *m_chatSlide;
    AnimatedValue *m_pageSlide;
};

} // namespace wenu::panel
