#pragma once

#include <QWidget>

namespace wenu::panel {

class ContentView;
class GlassButton;

// Stands in for the footer: the chat button ("Chat", then "Speak" or
// "Listening...") and the session button, wired to the chat and the panel column.
class PlaceholderFooter : public QWidget
{
    Q_OBJECT

public:
    PlaceholderFooter(ContentView &view, QWidget *parent = nullptr);

    GlassButton *chatButton() const { return m_chat; }
    GlassButton *sessionButton() const { return m_session; }
    GlassButton *keyboardButton() const { return m_keyboard; }

private:
    void refresh();

    ContentView &m_view;
    GlassButton *m_chat;
    GlassButton *m_keyboard;
    GlassButton *m_session;
};

} // namespace wenu::panel
