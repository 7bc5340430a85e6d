#pragma once

#include <QString>

namespace wenu::panel {

// Outside text (errors, titles, dictation) made safe for one log line:
// control characters become \n, \t or \uXXXX escapes.
QString loggable(const QString &text);
QString loggable(bool value);

} // namespace wenu::panel
