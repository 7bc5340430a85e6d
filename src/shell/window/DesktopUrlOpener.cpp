#include "shell/window/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace wenu {

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace wenu
