#pragma once

#include "screens/chatrender/PaintedBlock.h"
#include "screens/chatrender/TextFlow.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace wenu {

struct ChatMessage;
class Typewriter;

// How one message of the conversation is drawn at a width: a user's words in
// an outlined bubble at the right, or a reply's typed-out text at the left
// with its cards under it. Cards are laid out once per message and width; the
// text re-lays only what the typewriter added.
class MessageLayout
{
public:
    MessageLayout();

    // Brings the layout up to the message (revision counts its changes) and
    // the typewriter's progress. True when the height changed.
    bool update(const ChatMessage &message, quint64 revision, const Typewriter *typewriter, qreal width);

    qreal height() const;
    // The preview card's button, in the message's coordinates; empty without one.
    QRectF confirmRect() const;
    void paint(QPainter &painter, const QPointF &origin, const ChatMessage &message, const Typewriter *typewriter,
               bool canConfirm, const QRectF &clip) const;

private:
    qreal textHeight() const;
    qreal cardsTop() const;

    quint64 m_revision = 0;
    qreal m_width = -1;
    bool m_isUser = false;
    // A user's bubble.
    PaintedBlock m_bubble;
    // A reply: its text and cards.
    TextFlow m_text;
    quint64 m_run = 0;
    qsizetype m_shownLength = -1;
    bool m_hasText = false;
    std::optional<PaintedBlock> m_preview;
    QRectF m_previewButton;
    std::optional<PaintedBlock> m_review;
    std::optional<PaintedBlock> m_overdue;
    qreal m_height = 0;
};

// The user's words, or the live transcription, in their outlined bubble at
// the right of width.
PaintedBlock layOutUserBubble(const QString &text, qreal width);

} // namespace wenu
