/*
 * Lays out and paints one chat message, either as a user's bubble or as a reply's text with up to
 * three cards below. An update rebuilds bubble and cards only for a new revision or width, while
 * the text also follows the typewriter. Painting replays the stored result, so an update must come
 * first, with the same message and typewriter. Text height and card offsets come from shared
 * helpers, which keeps the button's hit area and its painted place together.
 */
#include "screens/chatrender/MessageLayout.h"

#include "panel/theme/Theme.h"
#include "screens/chatrender/ChatMessage.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/DayReviewCard.h"
#include "screens/chatrender/OverdueTasksCard.h"
#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/Typewriter.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr qreal cardSpacing = 12;
constexpr qreal userLeftMargin = 40;
constexpr QMarginsF bubblePadding(12, 6, 12, 6);

QFont messageFont()
{
    return theme::font(14);
}

} // namespace

PaintedBlock layOutUserBubble(const QString &text, qreal width)
{
    // The left margin limits the bubble's width: at 300 wide, the text gets 300 - 40 - 24 = 236
    // before it wraps.
    const qreal textWidth = width - userLeftMargin - bubblePadding.left() - bubblePadding.right();
    const TextBox box(text, messageFont(), textWidth);
    const QSizeF size = box.size().grownBy(bubblePadding);
    // The bubble hugs its text and sits against the right edge: a text box 100 wide makes a bubble
    // of 124 that starts at x 176 of 300.
    const qreal left = width - size.width();
    PaintedBlock bubble;
    bubble.addSurface(QRectF(QPointF(left, 0), size), {Qt::transparent, theme::accent(0.6), 12, 1.1});
    bubble.addText(box, QPointF(left + bubblePadding.left(), bubblePadding.top()), theme::accent());
    bubble.setSize(QSizeF(width, size.height()));
    return bubble;
}

MessageLayout::MessageLayout()
    : m_text(messageFont())
{ }

bool MessageLayout::update(const ChatMessage &message, quint64 revision, const Typewriter *typewriter, qreal width)
{
    const qreal oldHeight = m_height;
    // A message edited without a new revision keeps its old bubble and cards. The width starts at
    // -1, so the first update at a real width lays everything out.
    if (revision != m_revision || width != m_width) {
        m_revision = revision;
        m_width = width;
        m_isUser = message.role == ChatMessage::Role::user;
        // No displayed length equals -1, so the text is laid out again below even if the
        // typewriter hasn't moved.
        m_shownLength = -1;
        m_preview.reset();
        m_review.reset();
        m_overdue.reset();
        if (m_isUser) {
            m_bubble = layOutUserBubble(message.text, width);
        } else if (!message.isTyping) {
            // Cards wait until the reply has stopped typing. That change must arrive with a new
            // revision, or this branch isn't reached again.
            if (message.previewData) {
                PreviewCardLayout preview = layOutPreviewCard(*message.previewData, PreviewCardStyle::full, width);
                m_previewButton = preview.confirmRect;
                m_preview = std::move(preview.card);
            }
            if (message.reviewData)
                m_review = layOutDayReviewCard(*message.reviewData, width);
            if (message.overdueTasksData)
                m_overdue = layOutOverdueTasksCard(message.overdueTasksData->tasks, width);
        }
    }
    m_hasText = !m_isUser && typewriter;
    // The run number catches a new text that happens to show as many characters as the old one.
    if (m_hasText && (typewriter->runNumber() != m_run || typewriter->displayedLength() != m_shownLength)) {
        m_run = typewriter->runNumber();
        m_shownLength = typewriter->displayedLength();
        m_text.update(typewriter->shown().text(), width, m_run);
    }

    if (m_isUser) {
        m_height = m_bubble.height();
    } else {
        qreal height = textHeight();
        bool above = m_hasText;
        // The gap goes only between parts that exist: text of 40 with cards of 100 and 60 gives 40
        // + 12 + 100 + 12 + 60 = 224, and without the text 172.
        for (const auto *card : {&m_preview, &m_review, &m_overdue}) {
            if (!*card)
                continue;
            height += (above ? cardSpacing : 0) + (*card)->height();
            above = true;
        }
        m_height = height;
    }
    return m_height != oldHeight;
}

qreal MessageLayout::height() const
{
    return m_height;
}

qreal MessageLayout::textHeight() const
{
    return m_hasText ? m_text.height() : 0;
}

qreal MessageLayout::cardsTop() const
{
    return m_hasText ? m_text.height() + cardSpacing : 0;
}

QRectF MessageLayout::confirmRect() const
{
    // m_previewButton keeps its last value when the preview is dropped, so the card's presence
    // decides. The stored rectangle is relative to the card and is moved down past the text here.
    return m_preview ? m_previewButton.translated(0, cardsTop()) : QRectF();
}

void MessageLayout::paint(QPainter &painter, const QPointF &origin, const ChatMessage &message,
                          const Typewriter *typewriter, bool canConfirm, const QRectF &clip) const
{
    if (m_isUser) {
        m_bubble.paint(painter, origin);
        return;
    }
    if (m_hasText) {
        // The typewriter is read without a null check: m_hasText was set from the one given to
        // update, so paint needs a live one too.
        const QColor ink = typewriter->isCompletionStyle() ? theme::systemGreen() : theme::white(0.92);
        m_text.paint(painter, origin, ink, theme::accent(), typewriter->shown().emphasis(), clip);
    }
    qreal y = origin.y() + cardsTop();
    if (m_preview) {
        m_preview->paint(painter, QPointF(origin.x(), y));
        // The second argument is true only for a preview that is neither confirmed nor open to
        // confirming now, so a confirmed one never counts as blocked.
        const auto state = confirmButtonState(message.isPreviewConfirmed, !message.isPreviewConfirmed && !canConfirm);
        paintConfirmButton(painter, m_previewButton.translated(origin.x(), y), state);
        y += m_preview->height() + cardSpacing;
    }
    if (m_review) {
        m_review->paint(painter, QPointF(origin.x(), y));
        y += m_review->height() + cardSpacing;
    }
    if (m_overdue)
        m_overdue->paint(painter, QPointF(origin.x(), y));
}

} // namespace wenu
