#include "platform/DesktopFileCatalog.h"

#include "platform/DesktopFileParser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <functional>

namespace wenu {

namespace {

// A desktop file larger than this is not an application launcher.
constexpr qint64 maxDesktopFileBytes = 256 * 1024;
// A window that matches no file makes us look again, but not more often than this.
constexpr qint64 rescanIntervalMs = 30'000;

QStringList splitPaths(const QByteArray &value)
{
    QStringList paths;
    for (const QString &path : QString::fromLocal8Bit(value).split(u':', Qt::SkipEmptyParts))
        paths << path;
    return paths;
}

bool equalsIgnoringCase(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

DesktopFileCatalog::DesktopFileCatalog(QStringList applicationFolders, Clock &clock)
    : m_folders(std::move(applicationFolders))
    , m_clock(clock)
{ }

QStringList DesktopFileCatalog::standardApplicationFolders()
{
    QStringList dataDirs;
    QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    dataDirs << dataHome;
    QStringList systemDirs = splitPaths(qgetenv("XDG_DATA_DIRS"));
    if (systemDirs.isEmpty())
        systemDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    dataDirs << systemDirs;
    dataDirs << dataHome + QStringLiteral("/flatpak/exports/share") << QStringLiteral("/var/lib/flatpak/exports/share");

    QStringList folders;
    for (const QString &dir : std::as_const(dataDirs)) {
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/applications"));
        if (!folders.contains(folder))
            folders << folder;
    }
    // Snap keeps its launchers in a folder of its own.
    const QString snapFolder = QStringLiteral("/var/lib/snapd/desktop/applications");
    if (!folders.contains(snapFolder))
        folders << snapFolder;
    return folders;
}

void DesktopFileCatalog::scan()
{
    m_visible.clear();
    m_matchable.clear();
    QSet<QString> seen;
    const QString locale = QLocale::system().name();

    for (const QString &folder : std::as_const(m_folders)) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort(); // the file system's order is arbitrary; keep scans reproducible
        for (const QString &path : std::as_const(files)) {
            // Files in sub-folders get ids with "-" for each "/", as the XDG rules say.
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);

            QFile file(path);
            if (file.size() > maxDesktopFileBytes || !file.open(QIODevice::ReadOnly))
                continue;
            const ParsedDesktopFile parsed = parseDesktopFile(file.readAll(), id, locale);
            if (!parsed.isApplication || parsed.hidden)
                continue;
            m_matchable << parsed.entry;
            if (!parsed.noDisplay)
                m_visible << parsed.entry;
        }
    }
    m_scanned = true;
    m_lastScanMs = m_clock.monotonic().count();
}

QList<DesktopFileEntry> DesktopFileCatalog::installedApplications()
{
    scan();
    return m_visible;
}

std::optional<DesktopFileEntry> DesktopFileCatalog::entryForWindow(const QString &applicationId,
                                                                   const QString &wmInstance, const QString &wmClass)
{
    if (!m_scanned)
        scan();
    if (auto entry = lookUp(applicationId, wmInstance, wmClass))
        return entry;
    if (m_clock.monotonic().count() - m_lastScanMs < rescanIntervalMs)
        return std::nullopt;
    scan();
    return lookUp(applicationId, wmInstance, wmClass);
}

std::optional<DesktopFileEntry> DesktopFileCatalog::lookUp(const QString &applicationId, const QString &wmInstance,
                                                           const QString &wmClass) const
{
    // Most specific first: the id the toolkit declares, then the class the
    // launcher promises, then ids that only differ in case from the class.
    const std::function<bool(const DesktopFileEntry &)> rules[] = {
        [&](const DesktopFileEntry &e) { return !applicationId.isEmpty() && e.id == applicationId; },
        [&](const DesktopFileEntry &e) { return !wmClass.isEmpty() && e.startupWMClass == wmClass; },
        [&](const DesktopFileEntry &e) { return !wmInstance.isEmpty() && e.startupWMClass == wmInstance; },
        [&](const DesktopFileEntry &e) { return equalsIgnoringCase(applicationId, e.id); },
        [&](const DesktopFileEntry &e) {
            return equalsIgnoringCase(wmClass, e.id) || equalsIgnoringCase(wmInstance, e.id);
        },
        [&](const DesktopFileEntry &e) {
            return equalsIgnoringCase(wmClass, e.startupWMClass) || equalsIgnoringCase(wmInstance, e.startupWMClass);
        },
    };
    for (const auto &rule : rules) {
        for (const DesktopFileEntry &entry : m_matchable) {
            if (rule(entry))
                return entry;
        }
    }
    return std::nullopt;
}

} // namespace wenu
