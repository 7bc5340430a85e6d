#pragma once

#include <QObject>

namespace wenu {

// Clicks and key strokes anywhere on the desktop, for rereading a browser's address.
class InputActivityMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // activity is emitted only between these two calls.
    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // A left or right button went down, or a key other than a modifier went down or up.
    void activity();
};

} // namespace wenu
