/*
 * Turns a snapshot of permission flags into text and card lines. permissionLines walks a fixed
 * table, asks isGranted for the flag behind its row, then appends the switched-off features.
 * Nothing is cached, so a new snapshot needs a new call.
 */
#include "screens/settings/logic/PermissionStatus.h"

#include "base/Log.h"

namespace wenu {

bool PermissionStatus::isGranted(Permission permission) const
{
    // No default case, so a compiler can warn when a new enumerator is left out; a value outside
    // the enum falls through to false.
    switch (permission) {
    case Permission::notifications: return notifications;
    case Permission::microphone: return microphone;
    case Permission::speechRecognition: return speechRecognition;
    case Permission::accessibility: return accessibility;
    }
    return false;
}

QString PermissionStatus::logText() const
{
    return QStringLiteral("Permission status - Notifications: %1, Mic: %2, Speech: %3, Accessibility: %4")
        .arg(boolText(notifications), boolText(microphone), boolText(speechRecognition), boolText(accessibility));
}

QList<PermissionLine> permissionLines(const PermissionStatus &status)
{
    struct Row
    {
        Permission permission;
        const char *icon;
        const char *title;
        const char *description;
    };
    // Row order is display order. A new permission needs a row here as well as a case in
    // isGranted.
    static const Row rows[] = {
        {Permission::notifications, "bell.fill", "Notifications", "Reminders & alerts"},
        {Permission::microphone, "mic.fill", "Microphone", "Voice input"},
        {Permission::speechRecognition, "waveform", "Speech Recognition", "Voice commands"},
        {Permission::accessibility, "hand.point.up.braille.fill", "Accessibility", "Gestures & tracking"},
    };
    QList<PermissionLine> lines;
    for (const Row &row : rows) {
        lines << PermissionLine{PermissionLine::Kind::permission,   row.permission,
                                QString::fromLatin1(row.icon),      QString::fromUtf8(row.title),
                                QString::fromUtf8(row.description), status.isGranted(row.permission)};
    }
    for (const QString &off : status.featuresOff) {
        // Only kind and title are set. The permission field keeps its default, notifications, so
        // readers must check kind before using it.
        PermissionLine line;
        line.kind = PermissionLine::Kind::featureOff;
        line.title = off;
        lines << line;
    }
    return lines;
}

} // namespace wenu
