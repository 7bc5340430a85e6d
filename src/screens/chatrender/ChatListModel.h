#pragma once

#include "base/Clock.h"
#include "screens/chatrender/ChatMessage.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wenu {

class Typewriter;

// The rows of a conversation: one per message (less the one kept hidden), the
// live transcription while it has text, the typing dots while a reply is
// awaited, and a clear area at the bottom to scroll to. Each assistant reply
// with text types out when it arrives, and its progress and completion are
// reported by message id.
class ChatListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class RowKind { message, liveTranscription, loadingDots, bottomSpacer };
    enum Role { MessageIdRole = Qt::UserRole + 1 };

    explicit ChatListModel(Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~ChatListModel() override;

    // The conversation, hidden message included, in order.
    QList<ChatMessage> messages() const;
    const ChatMessage *message(const QUuid &id) const;
    // Replaces the whole conversation; its replies show in full at once.
    void setMessages(const QList<ChatMessage> &messages);
    void appendMessage(const ChatMessage &message);
    // Replaces the message with the same id; a reply whose text changed types
    // out from its start. False when there is no such message.
    bool updateMessage(const ChatMessage &message);
    // The message left out of the list (an insight's opening prompt).
    void setHiddenMessageId(const std::optional<QUuid> &id);
    void setLiveTranscription(const QString &text);
    void setLoadingDotsShown(bool shown);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    RowKind rowKind(int row) const;
    int rowOf(const QUuid &id) const;
    const ChatMessage *messageAt(int row) const;
    // The typing of the reply in row; none for other rows and empty replies.
    const Typewriter *typewriterAt(int row) const;
    // Only the last preview of the conversation can still be confirmed.
    bool isLatestPreview(int row) const;
    // Whether a press on the preview in row would be taken: it is the latest,
    // and no reply is awaited.
    bool canConfirmPreview(int row) const;
    // While the conversation waits (a reply, the user's voice), no preview takes a press.
    void setPreviewsConfirmable(bool confirmable);
    // The row of that preview; -1 when it is hidden or there is none.
    int latestPreviewRow() const;
    // The typing dots' row; -1 while they are not shown.
    int loadingDotsRow() const;
    // Changes whenever the row's message does, for caches of its layout.
    quint64 revisionAt(int row) const;
    const QString &liveTranscription() const { return m_liveTranscription; }

Q_SIGNALS:
    void typingProgress(const QUuid &id);
    void typingComplete(const QUuid &id);

private:
    struct Entry;

    int messageRowCount() const;
    qsizetype entryIndexOfRow(int row) const;
    int rowOfEntry(qsizetype index) const;
    qsizetype hiddenIndex() const;
    const Entry *entryAt(int row) const;
    void startTypingIfNeeded(Entry &entry, bool typeOut);
    void refreshLatestPreview();
    void emitRowChanged(qsizetype entryIndex);
    // Inserts, removes or refreshes one of the rows after the messages around change.
    void changeTrailingRow(int row, bool wasShown, bool shown, const std::function<void()> &change);

    Clock &m_clock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<QUuid, qsizetype> m_indexById;
    std::optional<QUuid> m_hiddenId;
    qsizetype m_latestPreview = -1;
    quint64 m_nextRevision = 1;
    QString m_liveTranscription;
    bool m_showsLoadingDots = false;
    bool m_previewsConfirmable = true;
};

} // namespace wenu
