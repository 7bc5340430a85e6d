/*
 * Renders the sign-in overlay and the password reset card off screen into PNG files. A scripted
 * backend decides how a request ends: with a failure, with success or not at all. All scenes share
 * this backend, so a scene sets it before it submits, and the overlay and card helpers put it back
 * to silent once the picture is taken. Each scene gets a new widget, is arranged through the
 * widget's view as a user would fill it in, and is then settled and saved.
 */
#include "base/Deferred.h"
#include "panel/theme/Animation.h"
#include "screens/signin/ForgotPasswordOverlayView.h"
#include "screens/signin/ForgotPasswordSheet.h"
#include "screens/signin/LoginOverlayWidget.h"
#include "screens/signin/PasswordResetCard.h"
#include "screens/signin/PasswordResetView.h"
#include "screens/signin/SignInBackend.h"
#include "shell/update/UrlOpener.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <functional>

// Saves the sign-in screens in each state as DIR/signin-<state>-<suffix>.png
// (run it once at 100 % and once under QT_SCALE_FACTOR=2).
using namespace wenu;

namespace {

// Answers every request with the failure or success it was set up with, or
// never (a request still running).
class ScriptedBackend : public SignInBackend
{
public:
    // Wins over answers: while a failure is set, requests fail even if answers is true.
    std::optional<ServiceError> failure;
    // While this is false and no failure is set, a request stays open, which holds a screen in its
    // loading state.
    bool answers = false;

    QCoro::Task<ServiceResult<Done>> signIn(QString, QString) override { co_return co_await answer(Done{}); }
    QCoro::Task<ServiceResult<AuthUser>> signUp(QString, QString, std::optional<QString>) override
    {
        co_return co_await answer(AuthUser{});
    }
    QCoro::Task<ServiceResult<QUrl>> googleSignInUrl() override { co_return co_await answer(QUrl("http://x/")); }
    QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString) override { co_return co_await answer(Done{}); }
    QCoro::Task<ServiceResult<Done>> updatePassword(QString) override { co_return co_await answer(Done{}); }

private:
    // Reads the script at the moment of the request and settles the result at once, or returns it
    // unsettled so that the awaiting coroutine stays suspended. Later changes to the two fields do
    // not reach a request already made, so they have to be set before submitting.
    template <typename T>
    Deferred<ServiceResult<T>> answer(T value)
    {
        Deferred<ServiceResult<T>> result;
        if (failure)
            result.settle(*failure);
        else if (answers)
            result.settle(std::move(value));
        return result;
    }
};

// Reports the browser as opened without opening one, so the Google sign-in gets past the launch on
// any machine.
class NoBrowser : public UrlOpener
{
public:
    QCoro::Task<bool> launch(QUrl) override { co_return true; }
};

// Lets the coroutines and layouts that wait in the event queue run; what one round starts, the
// next can finish.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The panel's dark desktop behind the screen, a margin around it.
bool save(QWidget &screen, const QSize &size, const QString &path)
{
    // Comes before show(), so the widget is laid out and can be drawn without a window on the
    // desktop.
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(size);
    screen.show();
    settle();
    const qreal scale = screen.devicePixelRatioF();
    // The margin is part of the logical size and is scaled with it: 320 x 720 at scale 2 becomes
    // 672 x 1472 pixels.
    QPixmap picture((size + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    screen.render(&picture, QPoint(8, 8));
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption out("out", "Folder of the pictures.", "DIR");
    QCommandLineOption suffix("suffix", "Ends every file name, e.g. 100 or 200.", "TEXT", "100");
    parser.addOption(out);
    parser.addOption(suffix);
    parser.process(app);
    AnimatedValue::setAnimationsEnabled(false);

    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("signin-%1-%2.png").arg(state, parser.value(suffix)));
    };
    const QSize overlaySize(320, 720);
    ScriptedBackend backend;
    NoBrowser browser;
    bool ok = true;

    // Runs one scene: new widget, arrange, settle, save. The backend is reset after the picture
    // and not before it, because requests begun by the scene may still be handled while save
    // settles.
    const auto overlay = [&](const char *state, const std::function<void(LoginOverlayWidget &)> &arrange) {
        LoginOverlayWidget widget({backend, browser, [] {}, [] {}});
        arrange(widget);
        settle();
        ok = save(widget, overlaySize, path(state)) && ok;
        backend.failure.reset();
        backend.answers = false;
    };
    overlay("overlay", [](LoginOverlayWidget &) {});
    overlay("signup", [](LoginOverlayWidget &w) {
        w.view().toggleMode();
        w.view().setDisplayName("Ada Lovelace");
        w.view().setEmail("ada@example.test");
        w.view().setPassword("analytical");
        w.view().setConfirmPassword("analytical");
    });
    overlay("messages", [&](LoginOverlayWidget &w) {
        // A sign-up awaiting confirmation, then a sign-in before confirming.
        backend.answers = true;
        w.view().toggleMode();
        w.view().setDisplayName("Ada");
        w.view().setEmail("ada@example.test");
        w.view().setPassword("analytical");
        w.view().setConfirmPassword("analytical");
        w.view().submit();
        // The sign-up has to be finished before the second attempt, or its message would not be
        // there beside the error.
        settle();
        w.view().setPassword("analytical");
        // answers is still true here, but the failure takes precedence, so this second request is
        // refused.
        backend.failure = AuthError{AuthError::Kind::api, 400, "email_not_confirmed", "Email not confirmed"};
        w.view().submit();
    });
    // The backend stays silent, so the sign-in is still running when the Google button is used as
    // well; the picture shows both calls made and neither answered.
    overlay("loading", [](LoginOverlayWidget &w) {
        w.view().setEmail("ada@example.test");
        w.view().setPassword("analytical");
        w.view().submit();
        w.view().signInWithGoogle();
    });
    // Here the backend does answer, with an address, and the launch succeeds. What remains is the
    // wait for the user to come back from the browser.
    overlay("google-loading", [&](LoginOverlayWidget &w) {
        backend.answers = true;
        w.view().signInWithGoogle();
    });
    overlay("keyring-missing", [&](LoginOverlayWidget &w) {
        w.view().setEmail("ada@example.test");
        w.view().setPassword("analytical");
        // The error comes from storing the session and not from the server, and it carries the
        // reason noKeyring besides the raw system text.
        backend.failure =
            AuthError::storage(KeychainError{KeychainError::Kind::storeFailed, 7,
                                             "The name org.freedesktop.secrets was not provided by any .service files",
                                             KeychainError::Reason::noKeyring});
        w.view().submit();
    });
    overlay("keyring-waiting", [](LoginOverlayWidget &w) {
        w.view().setEmail("ada@example.test");
        w.view().setPassword("analytical");
        w.view().submit();
        // Set after submit, while the unanswered sign-in is still running, since the notice
        // belongs to a sign-in under way.
        w.view().setWaitingForKeyring(true);
    });
    overlay("long-input", [&](LoginOverlayWidget &w) {
        // Odd input: a 10,000-character address, mixed scripts and an unknown long error.
        w.view().setEmail(QString(10000, QLatin1Char('a')) + "@example.test");
        // Six thumbs, each made of two code points and four UTF-16 units: QString counts 24 where
        // a reader sees 6.
        w.view().setPassword("👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽");
        // Long text with a right-to-left part in the middle, to show how the message wraps and
        // keeps its order.
        backend.failure = AuthError{AuthError::Kind::api, 500, "unexpected_failure",
                                    "Unexpected failure, please check server logs for more information "
                                    "(שגיאה בלתי צפויה) — request id 7f3a9c1e-2b4d-4e8f-9a6b-1c2d3e4f5a6b"};
        w.view().submit();
    });
    overlay("forgot-sheet", [](LoginOverlayWidget &w) { w.view().setShowForgotPassword(true); });
    overlay("forgot-sent", [&](LoginOverlayWidget &w) {
        w.view().setShowForgotPassword(true);
        // The widget reacts to the flag before its sheet is asked for in the lines below.
        settle();
        backend.answers = true;
        w.forgotPasswordSheet()->view().setEmail("ada@example.test");
        w.forgotPasswordSheet()->view().sendResetLink();
    });
    overlay("forgot-failed", [&](LoginOverlayWidget &w) {
        w.view().setShowForgotPassword(true);
        settle();
        // Fails without a server's reply, unlike the AuthError::Kind::api errors above.
        backend.failure = AuthError::network("Connection refused");
        w.forgotPasswordSheet()->view().setEmail("ada@example.test");
        w.forgotPasswordSheet()->view().sendResetLink();
    });

    // The same course as overlay, for the reset card. The card is measured after it is arranged,
    // so a message that makes it taller is not cut off.
    const auto card = [&](const char *state, const std::function<void(PasswordResetView &)> &arrange) {
        PasswordResetCard widget(std::make_unique<PasswordResetView>(backend, [] {}));
        arrange(widget.view());
        settle();
        ok = save(widget, widget.sizeHint(), path(state)) && ok;
        backend.failure.reset();
        backend.answers = false;
    };
    card("reset", [](PasswordResetView &) {});
    // The two passwords differ and the backend is silent, so the message in this picture comes
    // from the view's own check.
    card("reset-mismatch", [](PasswordResetView &v) {
        v.setNewPassword("secret1");
        v.setConfirmPassword("secret2");
        v.updatePassword();
    });
    // The passwords match and no answer comes, so the card is caught in the middle of the update.
    card("reset-updating", [](PasswordResetView &v) {
        v.setNewPassword("secret1");
        v.setConfirmPassword("secret1");
        v.updatePassword();
    });
    card("reset-both-messages", [&](PasswordResetView &v) {
        backend.answers = true;
        v.setNewPassword("secret1");
        v.setConfirmPassword("secret1");
        v.updatePassword();
        // Lets the first update succeed. The confirmation is then changed to "secret", which does
        // not match "secret1", so the second call adds an error to the success message.
        settle();
        v.setConfirmPassword("secret");
        v.updatePassword();
    });
    return ok ? 0 : 1;
}
