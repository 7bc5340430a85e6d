#pragma once

#include <QString>

namespace wenu {

// The sign-in overlay's text for a failed e-mail sign-in or sign-up: its own
// words for the backend messages it knows (matched in any letter case), else
// the description unchanged.
QString mapAuthErrorMessage(const QString &description);

} // namespace wenu
