#pragma once

#include <QWidget>

namespace wenu {
class FooterActions;
}

namespace wenu::panel {

class ContentView;

// The panel column's footer: the footer bar bound to the root view's chat
// wiring and session start, padded 16 at the sides and 14 at the bottom of
// the room the column gives it. Only the bar takes clicks; above it they
// reach the chat and the panel.
class ChatFooter : public QWidget
{
    Q_OBJECT

public:
    // view must outlive the footer.
    ChatFooter(ContentView &view, QWidget *parent = nullptr);

    FooterActions &bar() const { return *m_bar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    ContentView &m_view;
    FooterActions *m_bar;
};

} // namespace wenu::panel
