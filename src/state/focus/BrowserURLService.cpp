/*
 * Tells whether an application is a known browser by its id and, if so, asks the reader for the
 * address in its front tab. The list of ids is the gate: for other applications the reader is not
 * called.
 */
#include "state/focus/BrowserURLService.h"

namespace wenu {

BrowserURLService::BrowserURLService(BrowserAddressReader &reader)
    : m_reader(reader)
{ }

const QSet<QString> &BrowserURLService::supportedBrowsers()
{
    // Debian packages, Flatpak and Snap ids of Firefox, Chrome, Chromium, Brave and Edge.
    static const QSet<QString> browsers{
        QStringLiteral("firefox"),
        QStringLiteral("firefox-esr"),
        QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("firefox_firefox"),
        QStringLiteral("google-chrome"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("chromium"),
        QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("chromium_chromium"),
        QStringLiteral("brave-browser"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("com.microsoft.Edge"),
    };
    return browsers;
}

bool BrowserURLService::isSupportedBrowser(const QString &appId)
{
    // Built once, on the first call. The ids must be lowered like appId, or mixed-case ones such
    // as "com.google.Chrome" would never be found.
    static const QSet<QString> lowered = [] {
        QSet<QString> ids;
        for (const QString &id : supportedBrowsers())
            ids.insert(id.toLower());
        return ids;
    }();
    return lowered.contains(appId.toLower());
}

QCoro::Task<std::optional<QString>> BrowserURLService::currentURL(RunningAppInfo app)
{
    if (!isSupportedBrowser(app.bundleIdentifier))
        co_return std::nullopt;
    // The reader looks the browser up by process id, so app must describe a running process.
    co_return co_await m_reader.frontTabAddress(app.processId);
}

} // namespace wenu
