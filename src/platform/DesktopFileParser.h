#pragma once

#include "platform/DesktopFileEntry.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace wenu {

// What one desktop file says about its application.
struct ParsedDesktopFile
{
    DesktopFileEntry entry;
    bool isApplication = false;
    bool noDisplay = false;
    bool hidden = false;
};

// Reads the "[Desktop Entry]" group of a desktop file. locale is e.g. "de_DE":
// Name[de_DE] wins over Name[de], which wins over Name. Never fails: unknown or
// broken lines are skipped, so the result may lack a name.
ParsedDesktopFile parseDesktopFile(const QByteArray &contents, const QString &id, const QString &locale);

} // namespace wenu
