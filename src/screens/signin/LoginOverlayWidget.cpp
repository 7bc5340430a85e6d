/*
 * Builds the sign-in form once and keeps it for the widget's life, while the view behind it is
 * replaced each time the program hides the overlay. Input goes to the current view, and its
 * changed signal runs sync, which writes the whole state back into the widgets and then opens or
 * closes the password sheet through syncSheet. Sign-in and sign-up share one column, with rows
 * shown or hidden by mode. placeForm divides the height between the scrolling form and the hint
 * below it, both on a resize and when the hint comes or goes.
 */
#include "screens/signin/LoginOverlayWidget.h"

#include "panel/controls/BlurCard.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/TextButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/signin/ForgotPasswordOverlayView.h"
#include "screens/signin/ForgotPasswordSheet.h"
#include "screens/signin/LabeledField.h"
#include "screens/signin/MessageRow.h"
#include "screens/signin/SignInButton.h"
#include "screens/signin/WenuLogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

namespace {

// A one-pixel line painted as the frame's own background, which needs autoFillBackground for the
// palette colour to show.
QFrame *line()
{
    auto *drawn = new QFrame;
    drawn->setFixedHeight(1);
    drawn->setAutoFillBackground(true);
    QPalette palette = drawn->palette();
    palette.setColor(QPalette::Window, theme::white(0.1));
    drawn->setPalette(palette);
    return drawn;
}

} // namespace

// The view gets a copy of the services; the widget keeps its own set so that restart can build the
// next view and syncSheet can pass the backend on.
LoginOverlayWidget::LoginOverlayWidget(LoginOverlayView::Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_view(std::make_unique<LoginOverlayView>(m_services))
    , m_background(new BlurCard(this))
    , m_scroll(new QScrollArea(this))
    , m_google(new SignInButton(QStringLiteral("Continue with Google"),
                                {.fill = theme::white(0.08),
                                 .outline = theme::white(0.1),
                                 .symbol = QStringLiteral("g.circle.fill"),
                                 .weight = QFont::Medium,
                                 .dimmedOpacity = 1.0,
                                 .spinnerOnly = true}))
    , m_error(new MessageRow(MessageRow::Kind::error, 11))
    , m_success(new MessageRow(MessageRow::Kind::success, 11))
    , m_keyringWait(new MessageRow(MessageRow::Kind::waiting, 11))
    , m_name(new LabeledField(QStringLiteral("Name"), QStringLiteral("Enter your name"), LabeledField::Kind::text))
    , m_email(new LabeledField(QStringLiteral("Email"), QStringLiteral("Enter your email"), LabeledField::Kind::email))
    , m_password(new LabeledField(QStringLiteral("Password"), QStringLiteral("Enter your password"),
                                  LabeledField::Kind::password))
    , m_confirm(new LabeledField(QStringLiteral("Confirm Password"), QStringLiteral("Confirm your password"),
                                 LabeledField::Kind::password))
    , m_forgotRow(new QWidget)
    , m_submit(new SignInButton(QStringLiteral("Sign In"), {.fill = theme::accentGradientEnd()}))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 0, 20, 0);
    stack->setSpacing(24);
    // Content shorter than the overlay sits centred between the two spacers.
    stack->addSpacerItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    stack->addWidget(buildHeader());
    stack->addWidget(m_google);
    stack->addWidget(buildDivider());

    auto *forgot = new TextButton(QStringLiteral("Forgot Password?"), theme::text::caption, theme::accent(),
                                  theme::mix(theme::accent(), Qt::white, 0.3));
    auto *forgotLayout = new QHBoxLayout(m_forgotRow);
    forgotLayout->setContentsMargins(0, 0, 0, 0);
    forgotLayout->addStretch();
    forgotLayout->addWidget(forgot);

    auto *form = new QVBoxLayout;
    form->setSpacing(14);
    // Hidden rows take no room in the layout, so one order serves both modes: the name and the
    // confirmation drop out for sign-in, the forgotten-password row for sign-up.
    for (QWidget *part :
         {static_cast<QWidget *>(m_error), static_cast<QWidget *>(m_success), static_cast<QWidget *>(m_keyringWait),
          static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_password),
          static_cast<QWidget *>(m_confirm), m_forgotRow, static_cast<QWidget *>(m_submit)})
        form->addWidget(part);
    stack->addLayout(form);
    stack->addWidget(buildModeRow());
    stack->addSpacerItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The keyboard goes through the form in reading order.
    const QList<QWidget *> reading{m_google, m_name, m_email, m_password, m_confirm, forgot, m_submit, m_modeLink};
    // Each call links one pair, first Google to the name, then the name to the e-mail. The list
    // includes the mode link, so this must come after buildModeRow has made it.
    for (qsizetype i = 1; i < reading.size(); ++i)
        setTabOrder(reading[i - 1], reading[i]);

    setSeeThroughContent(m_scroll, column);
    // A screen too short for the form shows that it goes on below.
    m_scrollHint = new ScrollHint(m_scroll, this);
    // Lets eventFilter see the hint being shown or hidden, which changes the height left for the
    // form.
    m_scrollHint->installEventFilter(this);
    // Its fields take the keyboard; the scrolling area itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAttribute(Qt::WA_TranslucentBackground);

    // These handlers look up m_view when they run, not when they are connected. They therefore
    // reach the current view after a restart and need connecting only once, unlike the changed
    // signal in connectView.
    onClick(m_google, [this] { m_view->signInWithGoogle(); });
    onClick(forgot, [this] { m_view->setShowForgotPassword(true); });
    onClick(m_submit, [this] { m_view->submit(); });
    connect(m_name, &LabeledField::textChanged, this, [this](const QString &text) { m_view->setDisplayName(text); });
    connect(m_email, &LabeledField::textChanged, this, [this](const QString &text) { m_view->setEmail(text); });
    connect(m_password, &LabeledField::textChanged, this, [this](const QString &text) { m_view->setPassword(text); });
    connect(m_confirm, &LabeledField::textChanged, this,
            [this](const QString &text) { m_view->setConfirmPassword(text); });
    connectView();
}

LoginOverlayWidget::~LoginOverlayWidget() = default;

ForgotPasswordSheet *LoginOverlayWidget::forgotPasswordSheet() const
{
    return m_sheet;
}

QWidget *LoginOverlayWidget::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(14 - 12); // the logo keeps 12 of room for its shadow
    layout->addWidget(new WenuLogo(80, 18, true), 0, Qt::AlignHCenter);
    // The title starts empty, like the prompt and link of the mode row; sync gives them their
    // words for the current mode. All three must exist before connectView runs at the end of the
    // constructor.
    m_title = new TextLabel(QString(), {22, QFont::Bold}, Qt::white);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    return header;
}

QWidget *LoginOverlayWidget::buildDivider()
{
    auto *divider = new QWidget;
    auto *layout = new QHBoxLayout(divider);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Both lines have a stretch of 1, so they share the spare width equally and the word stays in
    // the middle.
    layout->addWidget(line(), 1, Qt::AlignVCenter);
    layout->addWidget(new TextLabel(QStringLiteral("or"), theme::text::detail, theme::white(0.5)));
    layout->addWidget(line(), 1, Qt::AlignVCenter);
    return divider;
}

QWidget *LoginOverlayWidget::buildModeRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_modePrompt = new TextLabel(QString(), theme::text::detail, theme::white(0.6));
    m_modeLink =
        new TextButton(QString(), {12, QFont::DemiBold}, theme::accent(), theme::mix(theme::accent(), Qt::white, 0.3));
    // Equal stretches on both sides keep the prompt and the link centred together, whatever their
    // length in either mode.
    layout->addStretch();
    layout->addWidget(m_modePrompt);
    layout->addWidget(m_modeLink);
    layout->addStretch();
    onClick(m_modeLink, [this] { m_view->toggleMode(); });
    return row;
}

void LoginOverlayWidget::connectView()
{
    // The connection belongs to one view and goes away with it, so every new view has to pass
    // through here. A new view has not signalled yet, hence the sync by hand.
    connect(m_view.get(), &LoginOverlayView::changed, this, &LoginOverlayWidget::sync);
    sync();
}

void LoginOverlayWidget::restart()
{
    // The sheet goes at once, not through deleteLater, so that no sheet from the old presentation
    // stays open over the new view.
    delete m_sheet;
    // Replacing the view forgets the typed texts, messages and mode in one step. Requests still
    // waiting on the old one find it gone and stop, and the sync in connectView empties the
    // fields, the passwords among them.
    m_view = std::make_unique<LoginOverlayView>(m_services);
    connectView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void LoginOverlayWidget::sync()
{
    const LoginOverlayView &view = *m_view;
    const bool signUp = view.isSignUpMode();
    m_title->setText(signUp ? QStringLiteral("Create your account") : QStringLiteral("Welcome back"));
    m_google->setLoading(view.isGoogleLoading());
    // Disabled for either kind of request, while the busy look above is only for Google's own.
    m_google->setEnabled(view.canStartGoogle());
    m_error->setMessage(view.errorMessage());
    m_success->setMessage(view.successMessage());
    m_keyringWait->setMessage(view.keyringWaitMessage());
    m_name->setVisible(signUp);
    m_confirm->setVisible(signUp);
    m_forgotRow->setVisible(!signUp);
    // A field that changes here reports its text back to the view, which already holds the same
    // value and so stays silent. Without that check sync would start itself again.
    m_name->setText(view.displayName());
    m_email->setText(view.email());
    m_password->setText(view.password());
    m_confirm->setText(view.confirmPassword());
    // Read before setNote, so that only a note that has just appeared scrolls the form, not one
    // that was already there at the last keystroke.
    const bool noteShown = !m_confirm->note().isEmpty();
    m_confirm->setNote(view.confirmationMismatch());
    // A note that appears under the field being typed in comes into view with it
    // on a form that scrolls, once the form has made room for it.
    if (!noteShown && !m_confirm->note().isEmpty() && m_confirm->isAncestorOf(QApplication::focusWidget()))
        QMetaObject::invokeMethod(
            this, [this] { bringIntoView(m_scroll, m_confirm); }, Qt::QueuedConnection);
    m_submit->setCaption(signUp ? QStringLiteral("Create Account") : QStringLiteral("Sign In"));
    m_submit->setLoading(view.isLoading());
    // Dimming follows the form alone, while enabling also depends on loading: during a request a
    // valid form has a button that is disabled but not dimmed.
    m_submit->setDimmed(!view.isFormValid());
    m_submit->setEnabled(view.canSubmit());
    m_modePrompt->setText(signUp ? QStringLiteral("Already have an account?")
                                 : QStringLiteral("Don't have an account?"));
    m_modeLink->setCaption(signUp ? QStringLiteral("Sign In") : QStringLiteral("Sign Up"));
    syncSheet();
}

// Brings the sheet in line with the view's flag. It runs on every change, so it acts only when the
// flag and the presence of a sheet disagree; typing in the form neither rebuilds nor closes
// anything.
void LoginOverlayWidget::syncSheet()
{
    // What lies under the sheet is out of reach, for the keyboard too; what
    // opened it gets the keyboard back when it closes.
    if (m_view->showForgotPassword() && !m_sheet)
        m_sheetOpener = window()->focusWidget();
    // Disabling the area takes the focus from whatever holds it inside, so the opener is noted
    // first. On closing, the area is enabled again here, before the focus goes back to a widget in
    // it.
    m_scroll->setEnabled(!m_view->showForgotPassword());
    if (m_view->showForgotPassword() && !m_sheet) {
        // Each presentation starts empty.
        m_sheet = new ForgotPasswordSheet(
            std::make_unique<ForgotPasswordOverlayView>(m_services.backend),
            [this] { m_view->setShowForgotPassword(false); }, this);
        m_sheet->setGeometry(rect());
        m_sheet->show();
        m_sheet->raise();
        // The sheet passes this focus on to its e-mail field, so typing can begin at once.
        m_sheet->setFocus();
    } else if (!m_view->showForgotPassword() && m_sheet) {
        m_sheet->hide();
        // Closing usually starts inside the sheet's own click or key handler, so it must outlive
        // this call. Clearing m_sheet right away lets the next opening build a new one without
        // waiting for the deletion.
        m_sheet->deleteLater();
        m_sheet = nullptr;
        // The opener may no longer be able to take the focus; the first fitting widget in the form
        // then gets it.
        if (takesTabFocus(m_sheetOpener))
            m_sheetOpener->setFocus(Qt::OtherFocusReason);
        else
            focusFirstIn(m_scroll);
    }
}

QSize LoginOverlayWidget::sizeHint() const
{
    const QScreen *shown = screen();
    // The available height leaves out space reserved by the desktop, such as panels: 1040
    // available gives an overlay 1020 high. Without a screen overlayHeight uses its own default.
    const std::optional<int> frame = shown ? std::optional<int>(shown->availableGeometry().height()) : std::nullopt;
    return QSize(theme::geometry::panelWidth, LoginOverlayView::overlayHeight(frame));
}

bool LoginOverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The hint comes and goes as the form's view is resized: the view makes room for it.
    if (watched == m_scrollHint && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        placeForm();
    // The filter only listens: the event still reaches the hint.
    return QWidget::eventFilter(watched, event);
}

void LoginOverlayWidget::placeForm()
{
    // The view last: its resize may bring the hint or take it away, which places both again.
    const int hint = m_scrollHint->isHidden() ? 0 : ScrollHint::rowHeight;
    // Both rectangles use the same hint height, so they meet without overlapping. A hidden hint
    // counts as 0 and the form gets the full height.
    m_scrollHint->setGeometry(0, height() - hint, width(), hint);
    m_scroll->setGeometry(0, 0, width(), height() - hint);
}

void LoginOverlayWidget::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and keeps what was typed. A hide by the program ends the presentation, so the next one
    // starts from an empty form.
    if (!event->spontaneous())
        restart();
}

void LoginOverlayWidget::resizeEvent(QResizeEvent *)
{
    // The background and the sheet have no layout to size them, so they are given the whole area
    // by hand; the sheet then centres its card again in its own resizeEvent.
    m_background->setGeometry(rect());
    placeForm();
    if (m_sheet)
        m_sheet->setGeometry(rect());
}

} // namespace wenu
