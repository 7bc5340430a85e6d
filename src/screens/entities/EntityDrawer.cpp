/*
 * Builds the common shell of an entity drawer: a header row, an optional fixed top, a scrolling
 * form and a column of buttons, with a delete confirmation that covers them all. The frame and the
 * confirmation lie outside the layout, so they are given the drawer's rectangle by hand when it
 * resizes. The size hint adds up the same blocks and gaps the layout uses, up to a maximum height.
 * Showings are numbered, so that work finishing late can tell whether the drawer it started from
 * is still the one on screen.
 */
#include "screens/entities/EntityDrawer.h"

#include "panel/controls/DrawerFrame.h"
#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Geometry.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityControls.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int padding = 20;
constexpr int blockSpacing = 16;

} // namespace

QWidget *EntityDrawer::labelled(const QString &label, QWidget *control)
{
    // The block has no parent yet, so the caller must place it in a layout or own it. Label and
    // control become its children through the column.
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new TextLabel(label, theme::text::fieldLabel, theme::white(0.7)));
    column->addWidget(control);
    return block;
}

EntityDrawer::EntityDrawer(const QString &accessibleName, int contentSpacing, QWidget *parent)
    : QWidget(parent)
    , m_frame(new DrawerFrame(this))
    , m_headerRow(new QHBoxLayout)
    , m_fixedBlock(new QWidget)
    , m_fixedTop(new QVBoxLayout(m_fixedBlock))
    , m_scroll(new QScrollArea)
    , m_form(new QWidget)
    , m_content(new QVBoxLayout(m_form))
    , m_buttons(new QVBoxLayout)
    , m_confirmation(new DeleteConfirmation(this))
{
    setAccessibleName(accessibleName);
    // Puts the frame beneath its siblings, so it serves as the background.
    m_frame->lower();
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(contentSpacing);
    m_fixedTop->setContentsMargins(0, 0, 0, 0);
    m_fixedTop->setSpacing(contentSpacing);
    // A hidden widget takes neither room nor spacing in a box layout, so a drawer without a fixed
    // top has no double gap below its header. addFixedTop shows it again.
    m_fixedBlock->hide();
    m_heightFit = new DrawerHeightFit(*this, *m_form);
    m_heightFit->watch(*m_fixedBlock);
    connect(m_heightFit, &DrawerHeightFit::heightChanged, this, &EntityDrawer::heightChanged);
    setSeeThroughContent(m_scroll, m_form);
    // The drawer's height comes from the form itself (sizeHint); the scroll
    // view's own minimum, room for the bars it never shows, would squeeze the
    // header and the fixed top of a short form.
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_buttons->setSpacing(10);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(blockSpacing);
    column->addLayout(m_headerRow);
    column->addWidget(m_fixedBlock);
    column->addLayout(formWithScrollHint(m_scroll, m_scrollHint), 1);
    column->addLayout(m_buttons);
    m_confirmation->hide();
}

void EntityDrawer::useTitleHeader(const QString &title, std::function<void()> onClose)
{
    m_close = new SymbolButton(QStringLiteral("xmark"), 12, QFont::Medium);
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setColors(theme::white(0.6), theme::white(1.0));
    m_close->setHoverScale(1);
    m_close->setFocusPolicy(Qt::TabFocus);
    // Has to come before the move below, which would leave onClose empty for the button.
    onClick(m_close, onClose);
    m_onEscape = std::move(onClose);
    m_headerRow->addWidget(new TextLabel(title, theme::text::drawerTitle, theme::white(1)), 1);
    m_headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
}

// Unlike the title header this one sets no Escape action, so with it alone the key passes on to
// the parent widget.
void EntityDrawer::useBackHeader(const QString &title, std::function<void()> onBack)
{
    m_back = new HeaderLink(HeaderLink::Look::back);
    onClick(m_back, onBack);
    m_headerRow->addWidget(m_back, 0, Qt::AlignVCenter);
    if (!title.isEmpty()) {
        QLabel *label = new TextLabel(title, {14, QFont::Medium}, theme::white(0.5));
        label->setContentsMargins(8, 0, 0, 0);
        m_headerRow->addWidget(label, 0, Qt::AlignVCenter);
    }
    m_headerRow->addStretch(1);
}

void EntityDrawer::addFixedTop(QWidget *widget)
{
    m_fixedTop->addWidget(widget);
    m_fixedBlock->show();
}

void EntityDrawer::addFixedTop(QLayout *layout)
{
    m_fixedTop->addLayout(layout);
    m_fixedBlock->show();
}

bool EntityDrawer::markShown(bool shown)
{
    // A repeated call with the same value is not an opening. The sequence true, true, false, true
    // returns true twice and raises the showing number by 2.
    const bool opening = shown && !m_shown;
    m_shown = shown;
    if (opening)
        ++m_showing;
    return opening;
}

// Wraps close so that it can be called late, such as after a write has finished. It runs while the
// drawer exists, is shown and is in the same showing: a wrapper made in showing 3 does nothing
// once the drawer was closed and reopened as showing 4.
std::function<void()> EntityDrawer::closeForThisShowing(std::function<void()> close)
{
    const QPointer<EntityDrawer> self(this);
    const quint64 showing = m_showing;
    return [self, showing, close = std::move(close)] {
        if (self && self->m_shown && self->m_showing == showing && close)
            close();
    };
}

void EntityDrawer::addButton(EntityButton *button)
{
    m_buttons->addWidget(button);
}

void EntityDrawer::confirmDelete(const QString &title, const QString &message, std::function<void()> onDelete)
{
    // A layout does not place the confirmation, so it gets the drawer's current rectangle before
    // it appears.
    m_confirmation->setGeometry(rect());
    m_confirmation->ask(title, message, std::move(onDelete));
}

QSize EntityDrawer::sizeHint() const
{
    const int inner = theme::geometry::drawerWidth - 2 * padding;
    // Wrapped text makes the form's height depend on its width, so it is asked at the inner width
    // the drawer will have, not at its present one.
    const int form = m_form->hasHeightForWidth() ? m_form->heightForWidth(inner) : m_form->sizeHint().height();
    int header = m_headerRow->sizeHint().height();
    if (m_fixedTop->count() > 0)
        header += blockSpacing
            + (m_fixedTop->hasHeightForWidth() ? m_fixedTop->heightForWidth(inner) : m_fixedTop->sizeHint().height());
    const int buttons = m_buttons->count() ? m_buttons->sizeHint().height() + blockSpacing : 0;
    // With a header of 20, a form of 100 and no fixed top or buttons this is 20 + 20 + 16 + 100 +
    // 0 + 20 = 176. A fixed top of 30 adds itself and one gap, giving 222. Beyond maxHeight the
    // form scrolls.
    const int natural = padding + header + blockSpacing + form + buttons + padding;
    return QSize(theme::geometry::drawerWidth, qMin(maxHeight, natural));
}

void EntityDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    m_confirmation->setGeometry(rect());
}

void EntityDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_onEscape) {
        m_onEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

DeleteConfirmation::DeleteConfirmation(QWidget *parent)
    : QWidget(parent)
    , m_title(new TextLabel(QString(), theme::text::heading, theme::white(1)))
    , m_message(new TextLabel(QString(), theme::text::detail, theme::white(0.8)))
    , m_cancel(new EntityButton(QStringLiteral("Cancel"), theme::white()))
    , m_delete(new EntityButton(QStringLiteral("Delete"), theme::systemRed()))
    , m_card(new QWidget(this))
{
    setAccessibleName(QStringLiteral("Delete confirmation"));
    m_message->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_message->setAlignment(Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    // Equal stretches above and below keep the card in the vertical middle.
    outer->addStretch();
    outer->addWidget(m_card);
    outer->addStretch();
    markDestructive(m_delete);
    onClick(m_cancel, [this] { dismiss(); });
    onClick(m_delete, [this] {
        // The alert is gone and the focus handed back before the owner's action runs, so that
        // action can move the focus or close the drawer without dismiss undoing it.
        dismiss();
        if (m_onDelete)
            m_onDelete();
    });
}

void DeleteConfirmation::ask(const QString &title, const QString &message, std::function<void()> onDelete)
{
    m_title->setText(title);
    m_message->setText(message);
    m_onDelete = std::move(onDelete);
    // Must be read before Cancel takes the focus below, or dismiss would find the alert's own
    // button as the opener.
    m_opener = QApplication::focusWidget();
    show();
    raise();
    m_cancel->setFocus();
}

QString DeleteConfirmation::title() const
{
    return m_title->text();
}

QString DeleteConfirmation::message() const
{
    return m_message->text();
}

void DeleteConfirmation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims the whole drawer behind the alert. The card is a plain widget, so its fill and border
    // are painted here from its geometry.
    painter.fillRect(rect(), theme::black(0.45));
    painter.setPen(QPen(theme::white(0.2), 1));
    painter.setBrush(theme::alertFill());
    painter.drawRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

bool DeleteConfirmation::focusNextPrevChild(bool next)
{
    // Tab is first tried among the alert's own controls; Qt's usual focus chain is used when that
    // moves nothing.
    return moveFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
}

void DeleteConfirmation::dismiss()
{
    // The keyboard goes back to what asked, as the alert leaves.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // Hiding a widget that holds the focus moves the focus away, so hadFocus has to be read before
    // this. When the focus was elsewhere it is left there.
    hide();
    if (hadFocus && takesTabFocus(m_opener))
        m_opener->setFocus(Qt::OtherFocusReason);
}

void DeleteConfirmation::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        // Returning here keeps the key from reaching the drawer, whose own Escape action would run
        // as well.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace wenu
