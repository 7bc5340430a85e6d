#include "platform/WindowApps.h"

#include <algorithm>

namespace wenu {

std::optional<DesktopApp> appOfWindow(ApplicationCatalog &catalog, const WindowOwner &owner)
{
    DesktopApp app;
    if (const auto entry = catalog.entryForWindow(owner.applicationId, owner.wmInstance, owner.wmClass)) {
        app.appId = entry->id;
        app.name = entry->name;
        app.iconName = entry->iconName;
    } else {
        app.appId = !owner.applicationId.isEmpty() ? owner.applicationId : owner.wmClass;
        app.name = owner.wmClass;
    }
    app.processId = owner.processId;
    if (app.appId.isEmpty() || app.name.isEmpty())
        return std::nullopt;
    return app;
}

bool sameInstance(const DesktopApp &a, const DesktopApp &b)
{
    return a.appId == b.appId && a.processId == b.processId;
}

void addRunningApp(QList<DesktopApp> &apps, const DesktopApp &app)
{
    auto same =
        std::find_if(apps.begin(), apps.end(), [&](const DesktopApp &other) { return sameInstance(other, app); });
    if (same == apps.end())
        apps << app;
    else
        same->isActive = same->isActive || app.isActive;
}

void ActivationFilter::start(std::optional<DesktopApp> front)
{
    m_on = true;
    m_lastReported = std::move(front);
}

void ActivationFilter::stop()
{
    m_on = false;
    m_lastReported.reset();
}

std::optional<DesktopApp> ActivationFilter::activated(std::optional<DesktopApp> front)
{
    if (!m_on)
        return std::nullopt;
    if (!front) {
        // Nothing identifiable in front: coming back to the same app is an activation again.
        m_lastReported.reset();
        return std::nullopt;
    }
    // Focus moves inside one application are no switch.
    if (m_lastReported && sameInstance(*m_lastReported, *front))
        return std::nullopt;
    m_lastReported = front;
    front->isActive = true;
    return front;
}

} // namespace wenu
