#pragma once

#include "screens/chatrender/PreviewData.h"
#include "screens/chatrender/ReviewData.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// An assistant reply split into the text to show and its decoded blocks.
struct ParsedReply
{
    QString shownText;
    std::optional<PreviewData> preview;
    std::optional<ReviewData> review;
};

// Splits a reply into its text and the first "[PREVIEW]" … "[/PREVIEW]" and
// "[REVIEW]" … "[/REVIEW]" blocks: markers upper case and exact, a block
// anywhere, the shortest span between its markers. Every complete block of
// each kind leaves the text; only the first is decoded, strictly (a missing
// key or wrong type drops the whole block, logged with its JSON). An opening
// marker without a closing one is shown as it came. A block holds at most
// what a card shows (ReplyBounds.h), and says how much it left out. Never
// fails; linear in the length of the reply.
ParsedReply parseReplyBlocks(const QString &reply);

// The same for readers that know only preview blocks (the first-task
// onboarding chat): a review block stays in the shown text.
ParsedReply parsePreviewReply(const QString &reply);

// The same on the decoding thread, for a reply as it comes from the server:
// one of megabytes would cost the main thread many frames.
QCoro::Task<ParsedReply> parseReplyBlocksAway(QString reply);
QCoro::Task<ParsedReply> parsePreviewReplyAway(QString reply);

} // namespace wenu
