#pragma once

#include <QObject>

namespace wenu {

class InputConnection;

// Ctrl+Shift+E anywhere on the desktop, grabbed on the root window with every
// combination of Caps Lock, Num Lock, Alt and Super.
class X11ShortcutGrab : public QObject
{
    Q_OBJECT

public:
    // connection may be null: no X11, reported once.
    explicit X11ShortcutGrab(InputConnection *connection, QObject *parent = nullptr);
    ~X11ShortcutGrab() override;
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void activated();

private:
    InputConnection *m_connection;
    int m_keycode = 0;
    bool m_available = false;
};

} // namespace wenu
