#pragma once

#include <QString>

namespace wenu {

// An application as the desktop knows it: a window's owner or an installed
// desktop file. appId is the desktop-file id without ".desktop" when one
// matched, otherwise the window's own application id or class.
struct DesktopApp
{
    QString appId;
    QString name;
    QString iconName;
    qint64 processId = 0; // 0 when unknown or not running
    bool isActive = false;

    bool operator==(const DesktopApp &) const = default;
};

} // namespace wenu
