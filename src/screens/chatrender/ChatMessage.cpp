/*
 * Fills a message from a parsed reply, leaving its id, role, confirmation and overdue tasks alone;
 * a reply that is empty or all spaces and tabs is not complete.
 */
#include "screens/chatrender/ChatMessage.h"

namespace wenu {

bool reportsCompletedAction(const QString &shownText)
{
    for (const QChar c : shownText) {
        if (c != u' ' && c != u'\t')
            return c == u'\u2713';
    }
    return false;
}

void applyReply(ChatMessage &message, const ParsedReply &reply)
{
    message.text = reply.shownText;
    message.isTyping = false;
    message.isComplete = reportsCompletedAction(reply.shownText);
    message.previewData = reply.preview;
    message.reviewData = reply.review;
}

} // namespace wenu
