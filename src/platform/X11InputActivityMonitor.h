#pragma once

#include "platform/InputActivityMonitor.h"

namespace wenu {

class X11RawInput;

// Clicks and key strokes from the raw input stream.
class X11InputActivityMonitor final : public InputActivityMonitor
{
    Q_OBJECT
public:
    explicit X11InputActivityMonitor(X11RawInput &rawInput, QObject *parent = nullptr);

    void start() override;
    void stop() override;

private:
    X11RawInput &m_rawInput;
    QMetaObject::Connection m_connection;
};

} // namespace wenu
