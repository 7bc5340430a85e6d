#pragma once

#include <QString>

#include <functional>

namespace wenu {

// One log line on standard output: an emoji, an optional bracketed component tag
// and the message, e.g. "✅ [RealtimeSync] Started listening for user …".
// An empty tag gives the untagged form, an empty emoji a line without a mark. Never pass tokens, passwords, keys or
// authorisation codes.
void logLine(const QString &emoji, const QString &tag, const QString &message);
// The same without a component tag: "✅ Signed in".
void logLine(const QString &emoji, const QString &message);

// Lets tests capture log lines (each without its newline); returns the previous
// sink. A null sink restores standard output.
using LogSink = std::function<void(const QString &line)>;
LogSink setLogSink(LogSink sink);

// Outside text (server answers, peer messages, window titles, addresses, user
// input) made safe for one log line: control and format characters, line and
// paragraph separators become visible escapes (\n, \r, \t, \u{202e}), so a
// hostile value can neither split a line nor forge or reorder one. Text beyond
// maxLength UTF-16 units is cut and the cut is said.
inline constexpr qsizetype logTextLimit = 1000;
QString escapedForLog(QStringView text, qsizetype maxLength = logTextLimit);

// A Boolean as log lines spell it: "true" or "false".
QString boolText(bool value);

} // namespace wenu
