#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

namespace wenu {

// Hands an address to the desktop (the browser); tests record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when nothing could take the address.
    virtual bool open(const QUrl &url) = 0;
    // The same, but true only once the desktop's launcher did not report a
    // failure: a launcher that starts and then finds no browser gives false.
    virtual QCoro::Task<bool> launch(QUrl url) { co_return open(url); }
};

} // namespace wenu
