#pragma once

#include <QHashFunctions>
#include <QString>

namespace wenu {

// A running or installed application as the tracking service reports it.
struct RunningAppInfo
{
    QString bundleIdentifier; // the desktop-file id, case kept
    QString localizedName;
    QString iconName; // freedesktop icon name; empty when none
    qint64 processId = 0; // 0 for installed applications
    bool isActive = false; // always false in the installed listing

    // One application in one role: names, icons and processes are not compared.
    bool operator==(const RunningAppInfo &other) const
    {
        return bundleIdentifier == other.bundleIdentifier && isActive == other.isActive;
    }
};

inline size_t qHash(const RunningAppInfo &app, size_t seed = 0)
{
    return qHash(app.bundleIdentifier, seed);
}

} // namespace wenu
