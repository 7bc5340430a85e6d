/*
 * Builds the reset card and keeps it in step with the PasswordResetView it owns. Input goes one
 * way, from fields and buttons into the view's methods; state comes back through the view's
 * changed signal, on which sync rereads the view and writes it into the widgets. The widget is
 * larger than the visible card by a margin for the shadow, and sizing, painting and mouse handling
 * all have to allow for that margin.
 */
#include "screens/signin/PasswordResetCard.h"

#include "panel/controls/TextButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"
#include "screens/signin/LabeledField.h"
#include "screens/signin/MessageRow.h"
#include "screens/signin/PasswordResetView.h"
#include "screens/signin/SignInButton.h"
#include "screens/signin/SignInLook.h"
#include "screens/signin/WenuLogo.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int cardWidth = 320;
constexpr int cardHeight = 420;
constexpr int cornerRadius = 16;
// Room around the card for its shadow (radius 20, 10 down).
constexpr int shadowRoom = 20;

// Hands the label back so that it can be created, aligned and added to a layout in one expression.
QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// The child widgets are created without a parent; they get this card as parent, and so as owner,
// when the nested layouts holding them are added to the card's own layout.
PasswordResetCard::PasswordResetCard(std::unique_ptr<PasswordResetView> view, QWidget *parent)
    : QWidget(parent)
    , m_view(std::move(view))
    , m_newPassword(new LabeledField(QStringLiteral("New Password"), QStringLiteral("Enter new password"),
                                     LabeledField::Kind::password))
    , m_confirm(new LabeledField(QStringLiteral("Confirm Password"), QStringLiteral("Confirm new password"),
                                 LabeledField::Kind::password))
    , m_error(new MessageRow(MessageRow::Kind::error, 12))
    , m_success(new MessageRow(MessageRow::Kind::success, 12))
    , m_update(new SignInButton(
          QStringLiteral("Update Password"),
          {.fill = theme::accent(), .dimmedOpacity = 0.6, .dimsFillOnly = false, .spinnerOnly = true, .height = 44}))
    , m_cancel(new TextButton(QStringLiteral("Cancel"), theme::text::body, theme::white(0.6),
                              theme::mix(theme::white(0.6), Qt::white, 0.3)))
{
    // The margin around the card is painted with nothing but the shadow, so what lies behind the
    // widget has to show through there.
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Reset Password"));

    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 24, 0, 24);
    header->setSpacing(16);
    header->addWidget(new WenuLogo(50, 11, false), 0, Qt::AlignHCenter);
    header->addWidget(centred(new TextLabel(QStringLiteral("Reset Password"), {22, QFont::Bold}, Qt::white)));
    header->addWidget(
        centred(new TextLabel(QStringLiteral("Enter your new password below"), theme::text::body, theme::white(0.6))));

    auto *fields = new QVBoxLayout;
    fields->setContentsMargins(24, 0, 24, 0);
    fields->setSpacing(16);
    // A Qt box layout gives hidden widgets neither height nor spacing, so the two message rows
    // take no room until sync gives them a message.
    for (QWidget *part : {static_cast<QWidget *>(m_newPassword), static_cast<QWidget *>(m_confirm),
                          static_cast<QWidget *>(m_error), static_cast<QWidget *>(m_success)})
        fields->addWidget(part);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 24);
    buttons->setSpacing(12);
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowRoom, shadowRoom, shadowRoom, shadowRoom);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addLayout(fields);
    // Keeps the buttons clear of a message box when the card has grown for it.
    layout->addSpacerItem(new QSpacerItem(0, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(buttons);

    // The returned task is dropped on purpose-free terms: a QCoro task starts at once and runs on
    // without its handle, and the outcome arrives through changed.
    onClick(m_update, [this] { m_view->updatePassword(); });
    onClick(m_cancel, [this] { m_view->dismiss(); });
    connect(m_newPassword, &LabeledField::textChanged, this,
            [this](const QString &text) { m_view->setNewPassword(text); });
    connect(m_confirm, &LabeledField::textChanged, this,
            [this](const QString &text) { m_view->setConfirmPassword(text); });
    connect(m_view.get(), &PasswordResetView::changed, this, &PasswordResetCard::sync);
    // The signal reports later changes only, so the widgets need this first pass to take on the
    // view's starting state, such as the update button being disabled while the fields are empty.
    sync();
    // Giving focus to the card puts the cursor in the first field.
    setFocusProxy(m_newPassword);
}

// Defined here, where PasswordResetView is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PasswordResetCard::~PasswordResetCard() = default;

// Runs on each change of the view, including one caused by typing in a field. Writing the same
// text back ends there, because the view's setters signal only when the text differs.
void PasswordResetCard::sync()
{
    m_newPassword->setText(m_view->newPassword());
    m_confirm->setText(m_view->confirmPassword());
    m_error->setMessage(m_view->errorMessage());
    m_success->setMessage(m_view->successMessage());
    m_update->setLoading(m_view->isLoading());
    m_update->setDimmed(!m_view->canUpdate());
    m_update->setEnabled(m_view->canUpdate());
    // Cancel is blocked just while the request runs; after a success it works again, so the user
    // need not wait for the card to close itself.
    m_cancel->setEnabled(!m_view->isLoading());
    // A message that appears or goes can change sizeHint, and a layout holding the card has to be
    // told.
    updateGeometry();
}

QSize PasswordResetCard::sizeHint() const
{
    // Both message boxes at once need more than the card's usual height.
    const int content = layout()->hasHeightForWidth() ? layout()->heightForWidth(cardWidth + 2 * shadowRoom)
                                                      : layout()->sizeHint().height();
    // Both heights include the shadow margin: the usual size is 320 + 40 = 360 by 420 + 40 = 460,
    // and taller content wins over the 460.
    return QSize(cardWidth + 2 * shadowRoom, qMax(cardHeight + 2 * shadowRoom, content));
}

void PasswordResetCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The visible card inside the margin: in a widget of 360 by 460 it is 320 by 420, starting at
    // 20, 20.
    const QRectF card = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    paintSoftShadow(painter, card, cornerRadius, 20, 10, 0.3);
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    // Opaque: without a real blur, the panel's text would show through the card's own.
    QColor fill = theme::glassTint();
    fill.setAlphaF(1);
    painter.fillPath(shape, fill);
    painter.strokePath(shape, QPen(theme::white(0.2), 1));
}

void PasswordResetCard::mousePressEvent(QMouseEvent *event)
{
    keepClicksOnTheCard(event);
}

void PasswordResetCard::mouseReleaseEvent(QMouseEvent *event)
{
    keepClicksOnTheCard(event);
}

// Qt passes an ignored mouse event on to the parent widget, which is how a click in the shadow
// margin gets past the card. Press and release both come through here, so they are judged by the
// same rule. The test uses the plain rectangle, so the cut-off tips of the rounded corners still
// count as card.
void PasswordResetCard::keepClicksOnTheCard(QMouseEvent *event)
{
    // A click on the card is the card's: only the backdrop around it closes it.
    const QRect card = rect().adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    event->setAccepted(card.contains(event->position().toPoint()));
}

} // namespace wenu
