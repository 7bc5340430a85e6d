#include "platform/X11InputActivityMonitor.h"

#include "platform/X11RawInput.h"

namespace wenu {

X11InputActivityMonitor::X11InputActivityMonitor(X11RawInput &rawInput, QObject *parent)
    : InputActivityMonitor(parent)
    , m_rawInput(rawInput)
{ }

void X11InputActivityMonitor::start()
{
    if (m_connection)
        return;
    m_connection = connect(&m_rawInput, &X11RawInput::pointerOrKeyActivity, this, &InputActivityMonitor::activity);
}

void X11InputActivityMonitor::stop()
{
    disconnect(m_connection);
    m_connection = {};
}

} // namespace wenu
