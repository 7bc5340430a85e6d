#pragma once

// The chat's reply rendering, shared by the chat screen and the first-task
// onboarding. Assistant text is only ever plain text with accent ranges of our
// own: nothing a server sends can bring markup, images or links.
//
// Replies
//   parseReplyBlocks(reply): the shown text and the decoded PreviewData and
//   ReviewData; parsePreviewReply(reply) for readers of previews only.
//
// The chat screen
//   ChatMessage, ChatPhase, OverdueTask, OverdueTasksData, DefaultBehavior and
//   defaultBehaviors(): the chat's values; applyReply writes a parsed reply
//   into the waiting message, reportsCompletedAction tells a "✓" reply.
//   ChatListModel: the conversation's rows. appendMessage and updateMessage
//   (a reply with new text types out), setMessages (shown whole),
//   setHiddenMessageId, setLiveTranscription, setLoadingDotsShown; the
//   signals typingProgress(id) and typingComplete(id) follow the typewriter.
//   ChatListView: the list, painted by ChatMessageDelegate, with the live
//   Confirm button of the one preview that can still be confirmed
//   (confirmRequested(id)) and scrollToEnd(animated).
//   TopicBox above the list, ListeningOverlay over the screen while dictating,
//   boldMarkdownText shown by an EmphasisLabel for the welcome text.
//
// Other chats (the onboarding)
//   layOutPreviewCard(preview, PreviewCardStyle::tasksOnly, width) with a
//   ConfirmButton or paintConfirmButton at its confirmRect; LoadingDotsView
//   with a Look of their own; Typewriter for any text typed out on the clock.

#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/ChatMessage.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/DefaultBehavior.h"
#include "screens/chatrender/EmphasisLabel.h"
#include "screens/chatrender/EmphasisText.h"
#include "screens/chatrender/ListeningOverlay.h"
#include "screens/chatrender/LoadingDotsView.h"
#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/ReplyBlocks.h"
#include "screens/chatrender/TopicBox.h"
#include "screens/chatrender/Typewriter.h"
