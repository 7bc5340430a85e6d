/*
 * Chooses the text by code first, so network codes and noBrowser read the same whatever
 * fromUpdater says; another code, such as 2001, gives a general text for updater failures and the
 * raw description otherwise.
 */
#include "shell/update/UpdateError.h"

namespace wenu {

QString UpdateError::userText() const
{
    switch (code) {
    case cannotConnect:
    case hostNotFound: return QStringLiteral("Unable to reach update server. Please try again later.");
    case timedOut: return QStringLiteral("Connection timed out. Please try again.");
    case offline: return QStringLiteral("No internet connection. Please check your network and try again.");
    case noBrowser: return QStringLiteral("Update failed: no browser could open the download.");
    default: return fromUpdater ? QStringLiteral("Update check failed. Please try again later.") : description;
    }
}

} // namespace wenu
