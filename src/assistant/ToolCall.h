#pragma once

#include <QString>

namespace wenu {

// A call of a tool by an agent. The server carries tools out; the desktop only
// declares the type for the chat client's callback.
struct ToolCall
{
    QString id;
    QString name;
    QString arguments;

    bool operator==(const ToolCall &) const = default;
};

} // namespace wenu
