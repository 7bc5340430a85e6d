#pragma once

#include "model/ChatInputMode.h"
#include "screens/chatrender/ReplyBlocks.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace wenu {

// Whether the chat awaits a reply. Nothing in the chat sets `listening` itself.
enum class ChatPhase { ready, listening, waiting };

// One task of an overdue-tasks insight, its day as the server gave it.
struct OverdueTask
{
    QString id;
    QString name;
    QString scheduledDate;

    bool operator==(const OverdueTask &) const = default;
};

struct OverdueTasksData
{
    QList<OverdueTask> tasks;

    bool operator==(const OverdueTasksData &) const = default;
};

// One bubble of the conversation; for a reply, `text` is the reply without its blocks.
struct ChatMessage
{
    enum class Role { user, assistant };

    QUuid id = QUuid::createUuid();
    Role role = Role::user;
    QString text;
    bool isTyping = false; // the placeholder still waiting for its reply
    bool isComplete = false; // the reply reports a completed action
    std::optional<PreviewData> previewData;
    bool isPreviewConfirmed = false;
    std::optional<ReviewData> reviewData;
    std::optional<OverdueTasksData> overdueTasksData;

    bool hasCard() const { return previewData || reviewData || overdueTasksData; }

    bool operator==(const ChatMessage &) const = default;
};

// Whether a reply's shown text reports a completed action: it starts with
// "✓" once the spaces and tabs before it are skipped.
bool reportsCompletedAction(const QString &shownText);

// Writes a parsed reply into an assistant message (the waiting placeholder):
// its text and blocks, no longer typing, complete as its text reports.
void applyReply(ChatMessage &message, const ParsedReply &reply);

} // namespace wenu
