#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>

namespace wenu {

class InputConnection;

// Pointer moves and smooth-scroll deltas anywhere on the screen, from XInput2
// raw events on the root window. Observing only: raw events cannot be withheld.
class X11InputMonitor : public QObject
{
    Q_OBJECT

public:
    explicit X11InputMonitor(InputConnection &connection, QObject *parent = nullptr);
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    // Global position, at most once per batch of events.
    void pointerMoved(QPoint position);
    // In points, positive dx for fingers moving right (as Qt's wheel events over our window).
    void scrolled(double dx, double dy);

private:
    struct ScrollAxes
    {
        int horizontal = -1;
        double horizontalIncrement = 15;
        int vertical = -1;
        double verticalIncrement = 15;
    };

    void readScrollAxes();

    InputConnection &m_connection;
    int m_opcode = 0;
    bool m_available = false;
    bool m_moved = false;
    QHash<int, ScrollAxes> m_axes; // by source device
};

} // namespace wenu
