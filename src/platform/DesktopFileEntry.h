#pragma once

#include <QString>

namespace wenu {

// The parts of one ".desktop" file that identify and name an application.
struct DesktopFileEntry
{
    QString id; // file id without ".desktop", e.g. "org.mozilla.firefox"
    QString name;
    QString iconName;
    QString startupWMClass;

    bool operator==(const DesktopFileEntry &) const = default;
};

} // namespace wenu
