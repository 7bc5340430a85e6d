/*
 * Keeps a conversation as list rows: the entries of m_entries less the hidden one, then the
 * optional live text and dots, then a spacer. m_indexById maps an id to an entry position, and the
 * hidden entry shifts the rows after it, so positions and rows must not be mixed. Changes to the
 * set of rows run between the matching begin and end calls of QAbstractItemModel. The Typewriter
 * of a reply reports by message id, which leads back to the row and its dataChanged.
 */
#include "screens/chatrender/ChatListModel.h"

#include "panel/format/TaskNameText.h"
#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/Typewriter.h"

#include <QSignalBlocker>

namespace wenu {

// Held by pointer, so a message's address survives appends, though not setMessages. typewriter is
// null for a message that does not type out. Stored revisions start at 1, which leaves 0 for rows
// without a message.
struct ChatListModel::Entry
{
    ChatMessage message;
    std::unique_ptr<Typewriter> typewriter;
    quint64 revision = 0;
};

namespace {

// isTyping marks the placeholder still waiting for its reply, so it rules typing out rather than
// asking for it.
bool typesOut(const ChatMessage &message)
{
    return message.role == ChatMessage::Role::assistant && !message.isTyping && !message.text.isEmpty();
}

// What a screen reader says for a message: who speaks, the text, the cards.
QString accessibleText(const ChatMessage &message)
{
    // Parts are joined by full stops: "Done" with overdue tasks A and B reads "Wenu. Done. Overdue
    // Tasks: A, B". The whole text is used, even while it is still typing out.
    QStringList parts;
    parts.append(message.role == ChatMessage::Role::user ? QStringLiteral("You") : QStringLiteral("Wenu"));
    if (!message.text.isEmpty())
        parts.append(message.text);
    if (message.previewData) {
        QStringList names;
        for (const PreviewItem &item : previewRows(*message.previewData))
            names.append(item.name);
        parts.append(previewHeader(*message.previewData, PreviewCardStyle::full).title + QStringLiteral(": ")
                     + names.join(QStringLiteral(", ")));
    }
    if (message.reviewData)
        parts.append(QStringLiteral("Your Day in Review: ") + message.reviewData->encouragement);
    if (message.overdueTasksData) {
        QStringList names;
        for (const OverdueTask &task : message.overdueTasksData->tasks)
            names.append(shownTaskName(task.name));
        parts.append(QStringLiteral("Overdue Tasks: ") + names.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(". "));
}

} // namespace

// The clock is held by reference and passed to each Typewriter, so it must outlive the model.
ChatListModel::ChatListModel(Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(clock)
{ }

// Defaulted here because Entry and Typewriter are incomplete in the header, where unique_ptr could
// not delete them.
ChatListModel::~ChatListModel() = default;

QList<ChatMessage> ChatListModel::messages() const
{
    QList<ChatMessage> result;
    result.reserve(qsizetype(m_entries.size()));
    for (const auto &entry : m_entries)
        result.append(entry->message);
    return result;
}

const ChatMessage *ChatListModel::message(const QUuid &id) const
{
    const auto it = m_indexById.constFind(id);
    return it == m_indexById.constEnd() ? nullptr : &m_entries[*it]->message;
}

void ChatListModel::setMessages(const QList<ChatMessage> &messages)
{
    beginResetModel();
    m_entries.clear();
    m_indexById.clear();
    for (const ChatMessage &message : messages) {
        auto entry = std::make_unique<Entry>();
        entry->message = message;
        // The counter is not restarted by a reset, so a message loaded twice gets two revisions
        // and a layout cached for the first is not taken as current.
        entry->revision = m_nextRevision++;
        m_indexById.insert(message.id, qsizetype(m_entries.size()));
        m_entries.push_back(std::move(entry));
        startTypingIfNeeded(*m_entries.back(), false);
    }
    // With -1 as the old value, refreshLatestPreview finds no former row to report, which keeps
    // dataChanged out of the reset.
    m_latestPreview = -1;
    refreshLatestPreview();
    endResetModel();
}

void ChatListModel::appendMessage(const ChatMessage &message)
{
    // A known id becomes an update, so an append cannot give one id two entries.
    if (m_indexById.contains(message.id)) {
        updateMessage(message);
        return;
    }
    const qsizetype index = qsizetype(m_entries.size());
    // The hidden id may have been set before its message arrives. The entry is then stored without
    // a new row: with 3 visible rows, messageRowCount() is 3 before and after.
    const bool hidden = m_hiddenId == message.id;
    const int row = messageRowCount();
    if (!hidden)
        beginInsertRows(QModelIndex(), row, row);
    auto entry = std::make_unique<Entry>();
    entry->message = message;
    entry->revision = m_nextRevision++;
    m_indexById.insert(message.id, index);
    m_entries.push_back(std::move(entry));
    if (!hidden)
        endInsertRows();
    refreshLatestPreview();
    startTypingIfNeeded(*m_entries.back(), true);
}

bool ChatListModel::updateMessage(const ChatMessage &message)
{
    const auto it = m_indexById.constFind(message.id);
    if (it == m_indexById.constEnd())
        return false;
    Entry &entry = *m_entries[*it];
    if (entry.message == message)
        return true;
    entry.message = message;
    entry.revision = m_nextRevision++;
    startTypingIfNeeded(entry, true);
    emitRowChanged(*it);
    refreshLatestPreview();
    return true;
}

void ChatListModel::setHiddenMessageId(const std::optional<QUuid> &id)
{
    if (id == m_hiddenId)
        return;
    // Shown again first, then hidden, so each step is one row.
    if (const qsizetype old = hiddenIndex(); old >= 0) {
        // Rows before the hidden entry match their entry positions, so the row it returns to
        // equals its own position.
        const int row = int(old);
        beginInsertRows(QModelIndex(), row, row);
        m_hiddenId.reset();
        endInsertRows();
    }
    // Also clears an id that matched no entry. With nothing hidden, rowOfEntry below gives the
    // plain position.
    m_hiddenId.reset();
    const auto it = id ? m_indexById.constFind(*id) : m_indexById.constEnd();
    if (it != m_indexById.constEnd()) {
        const int row = rowOfEntry(*it);
        beginRemoveRows(QModelIndex(), row, row);
        m_hiddenId = id;
        endRemoveRows();
    } else {
        // An unknown id is kept and takes effect once appendMessage or setMessages brings its
        // message.
        m_hiddenId = id;
    }
}

void ChatListModel::setLiveTranscription(const QString &text)
{
    if (text == m_liveTranscription)
        return;
    changeTrailingRow(messageRowCount(), !m_liveTranscription.isEmpty(), !text.isEmpty(),
                      [&] { m_liveTranscription = text; });
}

void ChatListModel::setLoadingDotsShown(bool shown)
{
    if (shown == m_showsLoadingDots)
        return;
    // The dots come after the live text: with 4 messages and live text, their row is 5.
    changeTrailingRow(messageRowCount() + (m_liveTranscription.isEmpty() ? 0 : 1), m_showsLoadingDots, shown,
                      [&] { m_showsLoadingDots = shown; });
}

// The change has to run between the begin and end calls, since rowCount() reads the field it sets.
// Callers return early when nothing changes, so the last branch means a shown row goes away.
void ChatListModel::changeTrailingRow(int row, bool wasShown, bool shown, const std::function<void()> &change)
{
    if (wasShown && shown) {
        change();
        Q_EMIT dataChanged(index(row), index(row));
    } else if (shown) {
        beginInsertRows(QModelIndex(), row, row);
        change();
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), row, row);
        change();
        endRemoveRows();
    }
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return messageRowCount() + (m_liveTranscription.isEmpty() ? 0 : 1) + (m_showsLoadingDots ? 1 : 0) + 1;
}

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (rowKind(row)) {
    case RowKind::message: {
        const ChatMessage &message = *messageAt(row);
        if (role == Qt::DisplayRole)
            return message.text;
        if (role == Qt::AccessibleTextRole)
            return accessibleText(message);
        if (role == MessageIdRole)
            return message.id;
        return {};
    }
    case RowKind::liveTranscription:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_liveTranscription;
        return {};
    case RowKind::loadingDots:
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Waiting for a reply");
        return {};
    case RowKind::bottomSpacer: return {};
    }
    return {};
}

ChatListModel::RowKind ChatListModel::rowKind(int row) const
{
    // first++ runs only when there is live text, and first then names the dots' row. With 5
    // messages and both extras, live text is row 5, dots 6 and spacer 7; without live text the
    // dots are row 5.
    int first = messageRowCount();
    if (row < first)
        return RowKind::message;
    if (!m_liveTranscription.isEmpty() && row == first++)
        return RowKind::liveTranscription;
    if (m_showsLoadingDots && row == first)
        return RowKind::loadingDots;
    return RowKind::bottomSpacer;
}

int ChatListModel::rowOf(const QUuid &id) const
{
    const auto it = m_indexById.constFind(id);
    if (it == m_indexById.constEnd() || m_hiddenId == id)
        return -1;
    return rowOfEntry(*it);
}

const ChatMessage *ChatListModel::messageAt(int row) const
{
    const Entry *entry = entryAt(row);
    return entry ? &entry->message : nullptr;
}

const Typewriter *ChatListModel::typewriterAt(int row) const
{
    const Entry *entry = entryAt(row);
    return entry ? entry->typewriter.get() : nullptr;
}

bool ChatListModel::isLatestPreview(int row) const
{
    // Rows without a preview also give true, so neither this nor canConfirmPreview proves that a
    // card exists.
    const Entry *entry = entryAt(row);
    if (!entry || !entry->message.previewData)
        return true;
    return entryIndexOfRow(row) == m_latestPreview;
}

bool ChatListModel::canConfirmPreview(int row) const
{
    return m_previewsConfirmable && isLatestPreview(row);
}

void ChatListModel::setPreviewsConfirmable(bool confirmable)
{
    // Only the latest card's row is reported, the others being unconfirmable either way. Its
    // revision stays, as the message itself is the same.
    if (std::exchange(m_previewsConfirmable, confirmable) == confirmable)
        return;
    if (m_latestPreview >= 0)
        emitRowChanged(m_latestPreview);
}

int ChatListModel::latestPreviewRow() const
{
    if (m_latestPreview < 0 || m_latestPreview == hiddenIndex())
        return -1;
    return rowOfEntry(m_latestPreview);
}

int ChatListModel::loadingDotsRow() const
{
    return m_showsLoadingDots ? messageRowCount() + (m_liveTranscription.isEmpty() ? 0 : 1) : -1;
}

quint64 ChatListModel::revisionAt(int row) const
{
    const Entry *entry = entryAt(row);
    return entry ? entry->revision : 0;
}

int ChatListModel::messageRowCount() const
{
    return int(m_entries.size()) - (hiddenIndex() >= 0 ? 1 : 0);
}

qsizetype ChatListModel::hiddenIndex() const
{
    if (!m_hiddenId)
        return -1;
    return m_indexById.value(*m_hiddenId, -1);
}

qsizetype ChatListModel::entryIndexOfRow(int row) const
{
    // With entry 2 hidden, row 1 is entry 1 and row 2 is entry 3; rowOfEntry maps entry 3 back to
    // row 2.
    const qsizetype hidden = hiddenIndex();
    return hidden >= 0 && row >= hidden ? row + 1 : row;
}

int ChatListModel::rowOfEntry(qsizetype index) const
{
    // The hidden entry itself would give the row of its successor, so callers rule it out first.
    const qsizetype hidden = hiddenIndex();
    return int(hidden >= 0 && index > hidden ? index - 1 : index);
}

const ChatListModel::Entry *ChatListModel::entryAt(int row) const
{
    if (row < 0 || row >= messageRowCount())
        return nullptr;
    return m_entries[entryIndexOfRow(row)].get();
}

void ChatListModel::startTypingIfNeeded(Entry &entry, bool typeOut)
{
    if (!typesOut(entry.message)) {
        entry.typewriter.reset();
        return;
    }
    // An existing typewriter is reused, so its signals are connected once. The slots hold the id
    // and look the position up when they run.
    if (!entry.typewriter) {
        entry.typewriter = std::make_unique<Typewriter>(m_clock);
        const QUuid id = entry.message.id;
        connect(entry.typewriter.get(), &Typewriter::displayedChanged, this, [this, id] {
            if (const auto it = m_indexById.constFind(id); it != m_indexById.constEnd())
                emitRowChanged(*it);
        });
        connect(entry.typewriter.get(), &Typewriter::progress, this, [this, id] { Q_EMIT typingProgress(id); });
        connect(entry.typewriter.get(), &Typewriter::animationComplete, this,
                [this, id] { Q_EMIT typingComplete(id); });
    }
    if (typeOut) {
        entry.typewriter->setText(entry.message.text);
    } else {
        // Inside a reset: no row may report a change.
        const QSignalBlocker quiet(entry.typewriter.get());
        entry.typewriter->showWhole(entry.message.text);
    }
}

void ChatListModel::refreshLatestPreview()
{
    qsizetype latest = -1;
    for (qsizetype i = qsizetype(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[i]->message.previewData) {
            latest = i;
            break;
        }
    }
    if (latest == m_latestPreview)
        return;
    const qsizetype old = m_latestPreview;
    // Stored before the signal, because a listener such as ChatListView asks latestPreviewRow()
    // while handling it. The former row is reported since whether its card can be confirmed
    // depends on this value.
    m_latestPreview = latest;
    if (old >= 0 && old < qsizetype(m_entries.size()))
        emitRowChanged(old);
}

void ChatListModel::emitRowChanged(qsizetype entryIndex)
{
    if (m_hiddenId && m_entries[entryIndex]->message.id == *m_hiddenId)
        return;
    const QModelIndex changed = index(rowOfEntry(entryIndex));
    Q_EMIT dataChanged(changed, changed);
}

} // namespace wenu
