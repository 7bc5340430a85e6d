#include "panel/frame/PanelFrame.h"

#include "panel/controls/BlurCard.h"
#include "panel/controls/ErrorAlert.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/KeyboardLead.h"
#include "panel/controls/LoadingCard.h"
#include "panel/controls/SwipeHintBubble.h"
#include "panel/frame/DrawerColumnWidget.h"
#include "panel/frame/PanelColumnWidget.h"
#include "panel/frame/PanelShortcut.h"
#include "panel/frame/ScreenFactory.h"
#include "panel/frame/SecondClickGuard.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/PanelState.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace wenu::panel {

namespace geometry = theme::geometry;

namespace {

// A clear area that only takes clicks.
class TapArea : public QWidget
{
public:
    TapArea(std::function<void()> action, QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
};

// The dimmed backdrop of the password-reset dialog; a tap on it closes the dialog.
class DimmedBackdrop : public TapArea
{
public:
    using TapArea::TapArea;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), theme::black(0.5)); }
    // Tab goes round the dialog, not on to what the backdrop dims.
    bool focusNextPrevChild(bool next) override
    {
        return moveFocusWithin(this, next) || TapArea::focusNextPrevChild(next);
    }
};

} // namespace

PanelFrame::PanelFrame(ContentView &view, ScreenFactory &factory, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_factory(factory)
    , m_loading(new LoadingCard(this))
    , m_signedIn(new QWidget(this))
    , m_blurCard(new BlurCard(m_signedIn))
    , m_panelColumn(new PanelColumnWidget(view, factory, m_signedIn))
    , m_drawerColumn(new DrawerColumnWidget(view, factory, m_signedIn))
    , m_edgeTap(new TapArea([&view] { view.openMiniFromEdge(); }, this))
    , m_swipeHint(new SwipeHintBubble(this))
    , m_alert(new ErrorAlert(this))
    , m_offset(new AnimatedValue(this, view.panelPeekOffset()))
    , m_height(new AnimatedValue(this, view.animatedHeight()))
    , m_loginOffset(new AnimatedValue(this, view.loginPeekOffset()))
{
    for (AnimatedValue *value : {m_offset, m_height, m_loginOffset})
        connect(value, &AnimatedValue::valueChanged, this, &PanelFrame::relayout);
    setAttribute(Qt::WA_TranslucentBackground);
    m_signedIn->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_panelColumn, &PanelColumnWidget::built, m_drawerColumn, &DrawerColumnWidget::prepareSoon);
    connect(&view, &ContentView::screensChanged, this, &PanelFrame::syncScreens);
    connect(&view, &ContentView::geometryChanged, this, &PanelFrame::syncGeometry);
    connect(&view, &ContentView::viewStateChanged, this, &PanelFrame::syncScreens);
    connect(&view, &ContentView::showingChatChanged, this, &PanelFrame::syncPanelColumnShown);
    connect(&view, &ContentView::animatedHeightChanged, this, [this](bool animated) {
        if (animated)
            m_height->animateTo(m_view.animatedHeight(), theme::motion::heightSpring);
        else
            m_height->setValue(m_view.animatedHeight());
        relayout();
    });
    connect(m_swipeHint, &SwipeHintBubble::tapped, this, [this] { m_view.dismissSwipeHint(); });
    connect(&view, &ContentView::errorAlertChanged, this, [this] { m_alert->setMessage(m_view.errorAlertText()); });
    connect(m_alert, &ErrorAlert::dismissed, this, [this] { m_view.dismissErrorAlert(); });
    m_alert->setMessage(view.errorAlertText());
    // The keyboard shortcut sees every key press of the program, before the
    // control with the focus; only the panel's window counts.
    qApp->installEventFilter(this);
    new SecondClickGuard(this);
    // Whether a session was started by keys or by a click is known from here on.
    KeyboardLead::instance();
    syncScreens();
    syncGeometry();
}

bool PanelFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The reset card asks for more height when a message shows: it is placed again at its new size.
    if (event->type() == QEvent::LayoutRequest && watched == m_passwordReset) {
        relayout();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !matchesPanelShortcut(*static_cast<QKeyEvent *>(event)))
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window())
        return false;
    m_view.togglePanelFromShortcut();
    if (m_view.state().panelMode() != PanelMode::closed) {
        m_view.window().makeKeyWindow(false);
        focusContentOnceShown();
    }
    return true;
}

double PanelFrame::shownHeight() const
{
    return m_height->value();
}

double PanelFrame::shownOffset() const
{
    return m_offset->value();
}

void PanelFrame::resizeEvent(QResizeEvent *)
{
    relayout();
}

void PanelFrame::syncScreens()
{
    const ScreenLayers screens = m_view.screens();
    // Signed in by keyboard, the person goes on from the panel's first control.
    if (m_login && m_login->isVisible() && !screens.signIn && m_login->isAncestorOf(QApplication::focusWidget()))
        m_focusContentOnceShown = true;
    const bool loginWasShown = m_login && m_login->isVisible();
    if (screens.signIn && !m_login) {
        // Off screen at the first paint, which waits while the session is checked.
        m_login = m_factory.loginPanel(m_view, this);
        m_login->lower();
    }
    if (m_login) {
        m_login->setVisible(screens.signIn);
        // The form takes the keyboard as it comes, wherever the window's focus was.
        if (screens.signIn && !loginWasShown && !m_login->isAncestorOf(window()->focusWidget()))
            focusFirstIn(m_login);
    }
    m_loading->setVisible(screens.loading);
    m_signedIn->setVisible(screens.signedIn != SignedInScreen::none);
    if (int(screens.signedIn) != m_lastSignedIn) {
        m_lastSignedIn = int(screens.signedIn);
        replaceSignedInContent();
    }
    m_swipeHint->setVisible(screens.swipeHint);

    if (screens.workSessionPill && !m_pill) {
        m_pill = m_factory.workSessionPill(m_view, this);
        m_pill->show();
        // A session started from the panel by keys goes on at the pill, which
        // takes the keyboard back from wherever the closing panel had handed
        // it. Started by a click, the focus leaves the closing panel, and
        // nothing moves it into the pill.
        if (QWidget *focused = window()->focusWidget(); !focused || m_signedIn->isAncestorOf(focused)) {
            if (KeyboardLead::instance().leads()) {
                focusFirstIn(m_pill);
                m_view.window().makeKeyWindow(false);
            } else if (focused) {
                focused->clearFocus();
            }
        }
    } else if (!screens.workSessionPill && m_pill) {
        if (m_pill->isAncestorOf(window()->focusWidget()) || m_pill == window()->focusWidget()) {
            window()->focusWidget()->clearFocus();
            m_focusContentOnceShown = true;
        }
        m_pill->deleteLater();
        m_pill = nullptr;
    }
    if (screens.passwordReset && !m_passwordReset) {
        m_passwordReset = new DimmedBackdrop([this] { m_view.dismissPasswordReset(); }, this);
        m_factory.passwordReset(m_view, m_passwordReset);
        m_passwordReset->show();
        // The dialog over everything has the keyboard while it shows.
        focusFirstIn(m_passwordReset);
    } else if (!screens.passwordReset && m_passwordReset) {
        const bool hadFocus = m_passwordReset->isAncestorOf(window()->focusWidget());
        m_passwordReset->hide();
        m_passwordReset->deleteLater();
        m_passwordReset = nullptr;
        if (hadFocus && m_login && m_login->isVisible())
            focusFirstIn(m_login);
        else if (hadFocus)
            m_focusContentOnceShown = true;
    }
    relayout();
}

void PanelFrame::replaceSignedInContent()
{
    // The screen may be going in answer to one of its own buttons: it goes once that click is done.
    if (m_otherScreen) {
        m_otherScreen->hide();
        m_otherScreen->deleteLater();
        m_otherScreen = nullptr;
    }
    const SignedInScreen screen = m_view.screens().signedIn;
    if (screen == SignedInScreen::updatePage)
        m_otherScreen = m_factory.updatePrompt(m_view, !m_view.update().isForceUpdate(), m_signedIn);
    else if (screen == SignedInScreen::onboarding)
        m_otherScreen = m_factory.onboarding(m_view, m_signedIn);
    if (m_otherScreen)
        m_otherScreen->show();
    m_drawerColumn->setVisible(screen == SignedInScreen::mainLayout);
    syncPanelColumnShown();
}

void PanelFrame::syncPanelColumnShown()
{
    // Slid away past the edge, the panel's controls leave the focus chain and
    // what screen readers walk; the glass strip behind them still shows.
    const bool slidAway = m_view.state().panelMode() == PanelMode::closed && !m_view.showingChat()
        && m_offset->value() <= panelPeekOffset(PanelMode::closed, false, true) + 0.5;
    m_panelColumn->setVisible(m_view.screens().signedIn == SignedInScreen::mainLayout && !slidAway);
    releaseHiddenFocus(m_panelColumn);
    if (m_focusContentOnceShown)
        focusContentOnceShown();
}

void PanelFrame::focusContentOnceShown()
{
    QWidget *content = m_otherScreen ? m_otherScreen : m_panelColumn;
    m_focusContentOnceShown = !(content->isVisible() && focusFirstIn(content));
}

void PanelFrame::syncGeometry()
{
    const int mode = int(m_view.state().panelMode());
    const bool modeChanged = std::exchange(m_lastMode, mode) != mode;
    m_offset->animateTo(m_view.panelPeekOffset(), modeChanged ? theme::motion::page : theme::motion::edgeStrip);
    m_loginOffset->animateTo(m_view.loginPeekOffset(), theme::motion::loginEdgeStrip);
    relayout();
}

void PanelFrame::relayout()
{
    const int inset = int(m_view.topInset());
    const int leading = geometry::leadingPadding;
    const int width = geometry::panelWidth;
    const int height = int(m_height->value());

    if (m_login) {
        m_login->setGeometry(leading + int(m_loginOffset->value()), inset, width, m_login->sizeHint().height());
        m_login->setAttribute(Qt::WA_TransparentForMouseEvents, !m_view.isLoginPanelVisible());
    }
    m_loading->setGeometry(leading, inset, width, 150);
    m_loading->raise();

    const int drawerRight = int(geometry::drawerOffsetX + geometry::drawerWidth);
    m_signedIn->setGeometry(leading + int(m_offset->value()), inset, drawerRight,
                            std::max(height, int(m_view.maxPanelHeight())));
    syncPanelColumnShown();
    m_blurCard->setGeometry(0, 0, width, height);
    m_panelColumn->setGeometry(0, 0, width, height);
    m_drawerColumn->setGeometry(geometry::drawerOffsetX, geometry::drawerOffsetY, geometry::drawerWidth,
                                std::max(0, m_signedIn->height() - geometry::drawerOffsetY));
    m_drawerColumn->raise();
    if (m_otherScreen)
        m_otherScreen->setGeometry(0, 0, width, height);
    m_signedIn->setAttribute(Qt::WA_TransparentForMouseEvents,
                             m_view.screens().signedIn == SignedInScreen::updatePage
                                 && m_view.state().panelMode() == PanelMode::closed);

    // The tap area keeps the unshifted frame of the layout.
    m_edgeTap->setGeometry(leading, inset, width, height);
    m_edgeTap->setVisible(m_view.showsEdgeTapArea());
    m_edgeTap->raise();

    // Its size needs a font engine of its own, which the first frame does without.
    if (!m_swipeHint->isHidden()) {
        const QSize hint = m_swipeHint->sizeHint();
        m_swipeHint->setGeometry(16, inset + 20, hint.width(), hint.height());
        m_swipeHint->raise();
    }
    if (m_pill) {
        // The pill's layer fills the window; the pill itself sits at its bottom-left corner.
        m_pill->setGeometry(rect().adjusted(4, 4, 0, 0));
        m_pill->raise();
    }
    if (m_passwordReset) {
        m_passwordReset->setGeometry(rect());
        if (QWidget *dialog = m_passwordReset->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QSize size = dialog->sizeHint();
            // On a short screen it rises so that its buttons stay on it.
            const int top = std::max(inset, std::min(inset + 80, this->height() - inset - size.height()));
            dialog->setGeometry((width + 2 * leading - size.width()) / 2, top, size.width(), size.height());
        }
        m_passwordReset->raise();
    }
    m_alert->setGeometry(rect());
    m_alert->setAnchor(QRect(leading, inset, width, std::max(height, 300)));
    m_alert->raise();
}

} // namespace wenu::panel
