#pragma once

#include "base/Clock.h"
#include "platform/ApplicationCatalog.h"

#include <QHash>
#include <QStringList>

namespace wenu {

// Installed applications from the desktop files in the XDG data folders. The
// first file of an id wins, also when it hides the application (Hidden), so a
// user's own file can remove a system one.
class DesktopFileCatalog final : public ApplicationCatalog
{
public:
    // The applications folders to scan, most important first.
    explicit DesktopFileCatalog(QStringList applicationFolders, Clock &clock);

    // $XDG_DATA_HOME, each of $XDG_DATA_DIRS and the flatpak and snap exports,
    // each with "/applications" appended.
    static QStringList standardApplicationFolders();

    QList<DesktopFileEntry> installedApplications() override;
    std::optional<DesktopFileEntry> entryForWindow(const QString &applicationId, const QString &wmInstance,
                                                   const QString &wmClass) override;

private:
    void scan();
    std::optional<DesktopFileEntry> lookUp(const QString &applicationId, const QString &wmInstance,
                                           const QString &wmClass) const;

    QStringList m_folders;
    Clock &m_clock;
    QList<DesktopFileEntry> m_visible; // listed applications, scan order
    QList<DesktopFileEntry> m_matchable; // also NoDisplay ones: their windows are still apps
    bool m_scanned = false;
    qint64 m_lastScanMs = 0;
};

} // namespace wenu
