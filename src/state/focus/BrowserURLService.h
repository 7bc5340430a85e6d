#pragma once

#include "platform/BrowserAddressReader.h"
#include "state/focus/RunningAppInfo.h"

#include <QSet>

namespace wenu {

// Reads the address in the front tab of a supported browser.
class BrowserURLService
{
public:
    explicit BrowserURLService(BrowserAddressReader &reader);

    // Desktop-file ids of the Firefox and Chromium-family browsers.
    static const QSet<QString> &supportedBrowsers();
    // Whether appId is one of them, without regard to case (a window without a
    // desktop file is known by its class, "Firefox").
    static bool isSupportedBrowser(const QString &appId);

    // The front tab's address, unchanged, or absent for an unsupported
    // application or when the browser does not tell.
    QCoro::Task<std::optional<QString>> currentURL(RunningAppInfo app);

private:
    BrowserAddressReader &m_reader;
};

} // namespace wenu
