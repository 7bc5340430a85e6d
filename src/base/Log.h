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

} // namespace wenu
