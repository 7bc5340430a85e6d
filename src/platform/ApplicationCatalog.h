#pragma once

#include "platform/DesktopFileEntry.h"

#include <QList>

#include <optional>

namespace wenu {

// The installed applications and the desktop file that belongs to a window.
class ApplicationCatalog
{
public:
    virtual ~ApplicationCatalog() = default;

    // Every visible application, one entry per id, in scan order.
    virtual QList<DesktopFileEntry> installedApplications() = 0;
    // The entry of a window that names itself by application id and/or
    // WM_CLASS (instance and class); empty texts are not matched.
    virtual std::optional<DesktopFileEntry> entryForWindow(const QString &applicationId, const QString &wmInstance,
                                                           const QString &wmClass) = 0;
};

} // namespace wenu
