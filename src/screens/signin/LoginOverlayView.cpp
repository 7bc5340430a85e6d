/*
 * Holds the state of the sign-in form and runs its requests as coroutines, emitting changed so
 * that a widget can read everything again. A request sets its loading flag first, which makes
 * canSubmit and canStartGoogle refuse a second one, and clears it on failure. Each coroutine may
 * outlive the view, so it checks a guarded pointer after every wait before it touches a member.
 * Google sign-in has a further stage: once the browser has the page, a running timer stands for
 * the flow until a callback, a return to the program or the timeout ends it.
 */
#include "screens/signin/LoginOverlayView.h"

#include "backend/api/AuthUser.h"
#include "model/InputText.h"
#include "screens/signin/AuthErrorMessage.h"
#include "screens/signin/KeyringMessage.h"
#include "screens/signin/SignInBackend.h"
#include "shell/update/UrlOpener.h"

#include <QPointer>

namespace wenu {

namespace {

constexpr int minimumPasswordLength = 6;

} // namespace

LoginOverlayView::LoginOverlayView(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{ }

void LoginOverlayView::setEmail(const QString &text)
{
    // exchange stores the new text and returns the old one, so changed goes out only for a real
    // difference. That ends the loop in which the widget writes the view's text into a field and
    // the field reports it back.
    if (std::exchange(m_email, text) != text)
        Q_EMIT changed();
}

void LoginOverlayView::setPassword(const QString &text)
{
    if (std::exchange(m_password, text) != text)
        Q_EMIT changed();
}

void LoginOverlayView::setConfirmPassword(const QString &text)
{
    if (std::exchange(m_confirmPassword, text) != text)
        Q_EMIT changed();
}

void LoginOverlayView::setDisplayName(const QString &text)
{
    if (std::exchange(m_displayName, text) != text)
        Q_EMIT changed();
}

void LoginOverlayView::setShowForgotPassword(bool show)
{
    if (std::exchange(m_showForgotPassword, show) != show)
        Q_EMIT changed();
}

bool LoginOverlayView::isFormValid() const
{
    // This is only a light check: "a@" passes, while blanks alone or a text without the sign do
    // not.
    const bool emailOk = !trimmedOfBlanks(m_email).isEmpty() && m_email.contains(u'@');
    const bool passwordOk = perceivedLength(m_password) >= minimumPasswordLength;
    if (!emailOk || !passwordOk)
        return false;
    if (!m_isSignUpMode)
        return true;
    // The passwords are compared exactly, blanks included, whereas the name needs at least one
    // character that is not blank.
    return m_password == m_confirmPassword && !trimmedOfBlanks(m_displayName).isEmpty();
}

std::optional<QString> LoginOverlayView::confirmationMismatch() const
{
    // An empty confirmation gives no note, yet isFormValid still refuses it because it differs
    // from the password.
    if (!m_isSignUpMode || m_confirmPassword.isEmpty() || m_confirmPassword == m_password)
        return std::nullopt;
    return mismatchMessage;
}

void LoginOverlayView::submit()
{
    if (!canSubmit())
        return;
    if (m_isSignUpMode)
        signUp();
    else
        signIn();
}

QCoro::Task<> LoginOverlayView::signIn()
{
    // The overlay can replace this view while the request runs; the pointer then turns null and
    // the coroutine stops without using its members.
    const QPointer<LoginOverlayView> self(this);
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    const auto signedIn = co_await m_services.backend.signIn(trimmedOfBlanks(m_email), m_password);
    if (!self)
        co_return;
    if (signedIn) {
        // The overlay goes away with the sign-in; what it shows stays as it is.
        m_services.markAuthenticated();
        // Marking the session can hide the overlay, which replaces this view, so no member may be
        // used after that call.
        co_return;
    }
    m_errorMessage = failureText(signedIn.error());
    setLoading(false);
}

QCoro::Task<> LoginOverlayView::signUp()
{
    const QPointer<LoginOverlayView> self(this);
    // Set before setMessages, whose signal then shows the cleared messages and the busy button
    // together.
    m_isLoading = true;
    setMessages(std::nullopt, std::nullopt);
    const auto created =
        co_await m_services.backend.signUp(trimmedOfBlanks(m_email), m_password, trimmedOfBlanks(m_displayName));
    if (!self)
        co_return;
    if (!created) {
        m_errorMessage = failureText(created.error());
        setLoading(false);
        co_return;
    }
    handleSignUpResult(created.value());
}

void LoginOverlayView::handleSignUpResult(const AuthUser &user)
{
    m_isLoading = false;
    if (user.emailConfirmedAt) {
        // The idle state is announced first, since markAuthenticated may end this view.
        Q_EMIT changed();
        m_services.markAuthenticated();
        return;
    }
    // The address must be confirmed first; the e-mail stays for the sign-in after.
    m_successMessage = QStringLiteral("Account created! Please check your email to confirm your account.");
    // Back to sign-in mode with only the e-mail kept: the person types the password again once the
    // address is confirmed.
    m_isSignUpMode = false;
    m_password.clear();
    m_confirmPassword.clear();
    m_displayName.clear();
    Q_EMIT changed();
}

QCoro::Task<> LoginOverlayView::signInWithGoogle()
{
    // The form and Google share this gate, so Google cannot start while an e-mail request is
    // running.
    if (!canStartGoogle())
        co_return;
    const QPointer<LoginOverlayView> self(this);
    if (m_services.prepareGoogleSignIn)
        m_services.prepareGoogleSignIn();
    m_isGoogleLoading = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    const auto address = co_await m_services.backend.googleSignInUrl();
    if (!self)
        co_return;
    if (!address) {
        // A keyring failure has its own advice and takes no Google prefix; other errors get the
        // prefix and the service's sentence.
        m_errorMessage = keyringMessage(address.error())
                             .value_or(QStringLiteral("Google sign in failed: ") + serviceSentence(address.error()));
        setGoogleLoading(false);
        co_return;
    }
    // The launcher's own verdict: one that starts and finds no browser fails here.
    const bool opened = co_await m_services.browser.launch(address.value());
    if (!self)
        co_return;
    if (!opened) {
        m_errorMessage = QStringLiteral("Google sign in failed: no browser could open the sign-in page");
        setGoogleLoading(false);
        co_return;
    }
    // The flow finishes in the browser and comes back through the callback
    // address; a flow given up there must not hold the button forever.
    m_googleTimeout = m_services.clock.singleShot(googleTimeout, this, [this] { setGoogleLoading(false); });
}

void LoginOverlayView::toggleMode()
{
    // The e-mail and password survive the switch; the fields that only sign-up uses are emptied.
    m_isSignUpMode = !m_isSignUpMode;
    m_errorMessage.reset();
    m_successMessage.reset();
    m_confirmPassword.clear();
    m_displayName.clear();
    Q_EMIT changed();
}

void LoginOverlayView::authCallbackFailed(const QString &description, bool linkSpent)
{
    const bool wasInBrowser = isInBrowser();
    if (linkSpent) {
        // An old e-mail link, or a sign-in page left open too long: only a new one helps.
        m_errorMessage = spentLinkMessage;
    } else if (wasInBrowser) {
        m_errorMessage = QStringLiteral("Google sign in failed: ") + withoutErrorCode(description);
    } else {
        const QString mapped = mapAuthErrorMessage(description);
        // A text that comes back unchanged has no mapping, so the general sentence replaces the
        // raw description.
        m_errorMessage = mapped != description ? mapped : linkFailedMessage;
    }
    // The button is freed only once the page is in the browser; before, its own request is still running.
    if (wasInBrowser)
        setGoogleLoading(false);
    else
        Q_EMIT changed();
}

void LoginOverlayView::programActivated(bool signedIn)
{
    // Before the page is in the browser no timer runs, so coming to the front then leaves the
    // button busy with its own request.
    if (!signedIn && isInBrowser())
        setGoogleLoading(false);
}

std::optional<QString> LoginOverlayView::keyringWaitMessage() const
{
    // An open keyring prompt matters here only while one of this form's requests is running.
    if (!m_waitingForKeyring || (!m_isLoading && !m_isGoogleLoading))
        return std::nullopt;
    return wenu::keyringWaitMessage();
}

void LoginOverlayView::setWaitingForKeyring(bool waiting)
{
    if (std::exchange(m_waitingForKeyring, waiting) != waiting)
        Q_EMIT changed();
}

QString LoginOverlayView::failureText(const ServiceError &error)
{
    return keyringMessage(error).value_or(mapAuthErrorMessage(error));
}

bool LoginOverlayView::isInBrowser() const
{
    // The timer doubles as the state: it is started only after the browser opened the page, and
    // setGoogleLoading drops it.
    return m_googleTimeout && m_googleTimeout->isActive();
}

int LoginOverlayView::overlayHeight(std::optional<int> visibleFrameHeight)
{
    if (!visibleFrameHeight)
        return 600;
    // A frame 900 high gives 880; one 210 high gives 200, since 190 is below the minimum.
    return std::max(200, *visibleFrameHeight - 20);
}

void LoginOverlayView::setLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT changed();
}

void LoginOverlayView::setGoogleLoading(bool loading)
{
    // A timer left over from an earlier attempt would free the button in the middle of a later
    // one.
    if (!loading && m_googleTimeout) {
        m_googleTimeout->cancel();
        m_googleTimeout.reset();
    }
    m_isGoogleLoading = loading;
    Q_EMIT changed();
}

void LoginOverlayView::setMessages(std::optional<QString> error, std::optional<QString> success)
{
    m_errorMessage = std::move(error);
    m_successMessage = std::move(success);
    Q_EMIT changed();
}

} // namespace wenu
