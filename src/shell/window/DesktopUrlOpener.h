#pragma once

#include "shell/update/UrlOpener.h"

namespace wenu {

// Opens addresses with the desktop's handler (the browser for web addresses).
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

} // namespace wenu
