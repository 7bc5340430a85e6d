#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace wenu {

enum class Permission { notifications, microphone, speechRecognition, accessibility };

// What the desktop allows this program, as last read.
struct PermissionStatus
{
    bool notifications = false;
    bool microphone = false;
    bool speechRecognition = false;
    bool accessibility = false;
    // Each feature the desktop keeps from the program and why, worded for the
    // user ("Idle tracking is off: …"), shown under the permissions.
    QStringList featuresOff;

    bool isGranted(Permission permission) const;
    // "Permission status - Notifications: true, Mic: false, Speech: false, Accessibility: true"
    QString logText() const;

    bool operator==(const PermissionStatus &) const = default;
};

// One line of the permissions card: a permission with its switch, or a
// feature that is off ("Distraction detection is off: …").
struct PermissionLine
{
    enum class Kind { permission, featureOff };

    Kind kind = Kind::permission;
    Permission permission = Permission::notifications; // for a permission line
    QString icon; // symbol name; empty for a feature line
    QString title;
    QString description;
    bool isEnabled = false;

    bool operator==(const PermissionLine &) const = default;
};

// The four permissions in their order, then one line per feature that is off.
QList<PermissionLine> permissionLines(const PermissionStatus &status);

} // namespace wenu
