#pragma once

#include <QHash>
#include <QObject>

#include <memory>

namespace wenu {

class X11Connection;

// Pointer moves and smooth-scroll deltas anywhere on the screen, from XInput2
// raw events on the root window. Observing only: raw events cannot be withheld.
// A warped pointer makes no raw event; the panel window reports what it sees itself.
class X11InputMonitor : public QObject
{
    Q_OBJECT

public:
    explicit X11InputMonitor(std::shared_ptr<X11Connection> connection, QObject *parent = nullptr);
    ~X11InputMonitor() override;
    bool isAvailable() const { return m_handler != 0; }

Q_SIGNALS:
    // The pointer moved; at most once per batch of events. Its position is
    // read through Qt, in the same units as the panel's geometry.
    void pointerMoved();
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
    void reportMoved();

    std::shared_ptr<X11Connection> m_connection;
    int m_handler = 0;
    bool m_movedQueued = false;
    QHash<int, ScrollAxes> m_axes; // by source device
};

} // namespace wenu
