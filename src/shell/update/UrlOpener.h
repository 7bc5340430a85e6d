#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

namespace wenu {

// Hands an address to the desktop (the browser); tests record it instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // True only once the desktop's launcher did not report a failure: one that
    // cannot start, or starts and then finds no browser, gives false.
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

} // namespace wenu
