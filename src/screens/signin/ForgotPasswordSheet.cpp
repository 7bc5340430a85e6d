/*
 * Lays a dimming layer over its parent with one card in the middle, and keeps the card's widgets
 * in step with the view it owns. Typing and clicks go into the view. Its changed signal runs sync,
 * which copies the state back and places the card again. The sheet does not remove itself: the
 * close button and Escape both call the callback it was given, and the owner takes it down.
 */
#include "screens/signin/ForgotPasswordSheet.h"

#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/signin/ForgotPasswordOverlayView.h"
#include "screens/signin/LabeledField.h"
#include "screens/signin/MessageRow.h"
#include "screens/signin/SignInButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The width is an upper limit and the height a lower one: placeCard narrows the card to fit and
// lets it grow with its content.
constexpr int cardWidth = 340;
constexpr int cardHeight = 360;
constexpr int edgeMargin = 8;

// The sheet's card: the dark background, rounded.
class SheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the whole
        // outline inside the widget and on whole pixels.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, theme::sheetFill());
        painter.strokePath(shape, QPen(theme::white(0.12), 1));
    }
};

// The envelope above the sheet's explanation.
class Envelope : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(44, 44); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintSymbol(painter, QStringLiteral("envelope.badge.fill"), QRectF(2, 2, 40, 40), theme::accent());
    }
};

} // namespace

// The fields, rows and button start without a parent; the card's layout makes them children of the
// card when they are added.
ForgotPasswordSheet::ForgotPasswordSheet(std::unique_ptr<ForgotPasswordOverlayView> view, std::function<void()> close,
                                         QWidget *parent)
    : QWidget(parent)
    , m_view(std::move(view))
    , m_close(std::move(close))
    , m_card(new SheetCard(this))
    , m_error(new MessageRow(MessageRow::Kind::error, 11))
    , m_success(new MessageRow(MessageRow::Kind::success, 11))
    , m_email(new LabeledField(QStringLiteral("Email"), QStringLiteral("Enter your email"), LabeledField::Kind::email))
    , m_send(new SignInButton(QStringLiteral("Send Reset Link"), {.fill = theme::accentGradientEnd()}))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The sheet must accept focus itself, so that setFocus on it reaches focusInEvent, which hands
    // the keyboard to the e-mail field.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Reset Password"));

    auto *closeButton = new SymbolButton(QStringLiteral("xmark.circle.fill"), 20, QFont::Normal);
    closeButton->setColors(theme::white(0.6), theme::white(0.85));
    closeButton->setAccessibleName(QStringLiteral("Close"));
    closeButton->setFocusPolicy(Qt::TabFocus);
    auto *header = new QHBoxLayout;
    header->addWidget(new TextLabel(QStringLiteral("Reset Password"), theme::text::title, Qt::white));
    header->addStretch();
    header->addWidget(closeButton);

    auto *explanation =
        new TextLabel(QStringLiteral("Enter your email and we'll send you a link to reset your password."),
                      theme::text::detail, theme::white(0.6));
    explanation->setAlignment(Qt::AlignHCenter);
    // Wrapping makes the card's height depend on its width, which is why placeCard asks the layout
    // for heightForWidth.
    explanation->setWordWrap(true);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(10);
    intro->addWidget(new Envelope, 0, Qt::AlignHCenter);
    intro->addWidget(explanation);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addLayout(header);
    layout->addLayout(intro);
    layout->addWidget(m_error);
    layout->addWidget(m_success);
    layout->addWidget(m_email);
    layout->addWidget(m_send);
    layout->addStretch();

    setTabOrder(closeButton, m_email);
    setTabOrder(m_email, m_send);
    onClick(closeButton, [this] { m_close(); });
    onClick(m_send, [this] { m_view->sendResetLink(); });
    connect(m_email, &LabeledField::textChanged, this, [this](const QString &text) { m_view->setEmail(text); });
    connect(m_view.get(), &ForgotPasswordOverlayView::changed, this, &ForgotPasswordSheet::sync);
    // The view has not signalled anything yet, so its first state is fetched by hand.
    sync();
}

// Defined here, where ForgotPasswordOverlayView is complete: the header only declares it, and
// unique_ptr needs the full type to delete it.
ForgotPasswordSheet::~ForgotPasswordSheet() = default;

void ForgotPasswordSheet::sync()
{
    m_error->setMessage(m_view->errorMessage());
    m_success->setMessage(m_view->successMessage());
    // LabeledField skips a text it already holds, so copying back what was just typed does not
    // move the caret.
    m_email->setText(m_view->email());
    m_send->setLoading(m_view->isLoading());
    m_send->setDimmed(!m_view->isEmailAcceptable());
    m_send->setEnabled(m_view->canSend());
    // A message that comes or goes changes the height the content needs, so the card is measured
    // again.
    placeCard();
}

void ForgotPasswordSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme::black(0.5));
}

void ForgotPasswordSheet::resizeEvent(QResizeEvent *)
{
    placeCard();
}

void ForgotPasswordSheet::placeCard()
{
    // The panel is narrower than the sheet: it keeps a small margin each side.
    const int width = qMin(cardWidth, this->width() - 2 * edgeMargin);
    const QLayout *layout = m_card->layout();
    const int content = layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
    const int height = qMax(cardHeight, content);
    // On a sheet 320 wide the card is min(340, 304) = 304 wide and starts at 8. With a card 360
    // high, a sheet 400 high puts it at 20, and one 360 high at the margin of 8 rather than 0.
    m_card->setGeometry((this->width() - width) / 2, qMax(edgeMargin, (this->height() - height) / 2), width, height);
}

void ForgotPasswordSheet::mousePressEvent(QMouseEvent *event)
{
    // The overlay below is out of reach while the sheet is open.
    event->accept();
}

void ForgotPasswordSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The callback may schedule this sheet for deletion, so nothing follows it here.
        m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ForgotPasswordSheet::focusInEvent(QFocusEvent *)
{
    m_email->setFocus();
}

} // namespace wenu
