#pragma once

#include "platform/InputActivityMonitor.h"

#include <memory>

namespace wenu {

class X11Connection;
class X11RawInput;

// Clicks and key strokes from the raw input stream, except those that go to
// this program's own windows: typing into the panel is no browser activity.
class X11InputActivityMonitor final : public InputActivityMonitor
{
    Q_OBJECT
public:
    X11InputActivityMonitor(std::shared_ptr<X11Connection> connection, X11RawInput &rawInput,
                            QObject *parent = nullptr);

    void start() override;
    void stop() override;

private:
    void onActivity(bool fromKeyboard);
    // Whether the keyboard focus, or the window under the pointer, is ours.
    bool goesToOwnWindow(bool fromKeyboard);
    bool isOwnWindow(unsigned long window);

    std::shared_ptr<X11Connection> m_connection;
    X11RawInput &m_rawInput;
    QMetaObject::Connection m_activity;
};

} // namespace wenu
