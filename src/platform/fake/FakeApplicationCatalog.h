#pragma once

#include "platform/ApplicationCatalog.h"

namespace wenu {

// Installed applications as a test lists them; windows match by id or class.
class FakeApplicationCatalog final : public ApplicationCatalog
{
public:
    QList<DesktopFileEntry> entries;

    QList<DesktopFileEntry> installedApplications() override { return entries; }
    std::optional<DesktopFileEntry> entryForWindow(const QString &applicationId, const QString &wmInstance,
                                                   const QString &wmClass) override
    {
        for (const DesktopFileEntry &entry : entries) {
            if (entry.id == applicationId || (!wmClass.isEmpty() && entry.startupWMClass == wmClass)
                || (!wmInstance.isEmpty() && entry.startupWMClass == wmInstance))
                return entry;
        }
        return std::nullopt;
    }
};

} // namespace wenu
