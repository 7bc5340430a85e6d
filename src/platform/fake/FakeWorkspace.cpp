#include "platform/fake/FakeWorkspace.h"

namespace wenu {

void FakeWorkspace::activate(const DesktopApp &app)
{
    bool found = false;
    for (DesktopApp &running : m_running) {
        const bool same = running.appId == app.appId && running.processId == app.processId;
        running.isActive = same;
        found = found || same;
    }
    DesktopApp active = app;
    active.isActive = true;
    if (!found)
        m_running << active;
    if (m_reporting)
        Q_EMIT applicationActivated(active);
}

} // namespace wenu
