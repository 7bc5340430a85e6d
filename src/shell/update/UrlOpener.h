#pragma once

#include <QUrl>

namespace wenu {

// Hands an address to the desktop (the browser); tests record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

} // namespace wenu
