/*
 * Shows either the loading state or the one page that fits the flow's current step, with the
 * optional Sign Out chip above it. The flow's changed signal drives sync(), which compares the
 * wanted step with the one on screen and swaps pages only when they differ. makePage() builds a
 * step's logic together with its view and ties their lifetimes. There is no layout: the loading
 * state and the page are both stretched over the whole area by hand.
 */
#include "screens/onboarding/OnboardingContainerView.h"

#include "panel/controls/ChipButton.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/Spinner.h"
#include "panel/ports/DictationSource.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/onboarding/AccessibilityStep.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/FirstTaskPageView.h"
#include "screens/onboarding/NotificationsStep.h"
#include "screens/onboarding/OnboardingAssistant.h"
#include "screens/onboarding/OnboardingFlow.h"
#include "screens/onboarding/OnboardingKit.h"
#include "screens/onboarding/PermissionPageViews.h"
#include "screens/onboarding/VoiceInputStep.h"
#include "screens/onboarding/WelcomeForm.h"
#include "screens/onboarding/WelcomePageView.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wenu {

using namespace onboarding;

namespace {

// A spinner over "Loading...".
class LoadingState : public QWidget
{
public:
    explicit LoadingState(QWidget *parent)
        : QWidget(parent)
        , m_spin(new AnimatedValue(this))
    {
        setAccessibleName(QStringLiteral("Loading..."));
    }

protected:
    void showEvent(QShowEvent *) override { m_spin->loop(0, 360, theme::motion::spinnerTurn); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPointF centre = QRectF(rect()).center();
        // Spinner and text are placed around the centre: the spinner ends 2 pixels above it and
        // the text box begins 10 below, a gap of 12.
        paintSpinner(painter, QRectF(centre.x() - 14, centre.y() - 30, 28, 28), m_spin->value(), theme::accent());
        painter.setFont(theme::font(13));
        painter.setPen(theme::white(0.6));
        painter.drawText(QRectF(0, centre.y() + 10, width(), 20), Qt::AlignCenter, QStringLiteral("Loading..."));
    }

private:
    AnimatedValue *m_spin;
};

} // namespace

OnboardingContainerView::OnboardingContainerView(OnboardingFlow *flow, OnboardingServices services,
                                                 std::function<void()> onSignOut, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_services(std::move(services))
    , m_loading(new LoadingState(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The flow is deleted with the container from here on, so the caller must not delete it or
    // keep it for longer.
    m_flow->setParent(this);
    if (onSignOut) {
        // The door symbol and the word on a faint rounded chip.
        m_signOut = new ChipButton(QStringLiteral("Sign Out"), QStringLiteral("rectangle.portrait.and.arrow.right"),
                                   {theme::text::fieldLabel, 8, 0.05, 0.1, 0.1, 0.6, 0.9}, signOutHeight, this);
        onClick(static_cast<QAbstractButton *>(m_signOut), std::move(onSignOut));
        markDestructive(m_signOut);
    }
    connect(m_flow, &OnboardingFlow::changed, this, &OnboardingContainerView::sync);
    // Covers a flow that is already past loading: its page is built at once, without waiting for a
    // signal.
    sync();
}

QWidget *OnboardingContainerView::signOutButton() const
{
    return m_signOut;
}

void OnboardingContainerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flow is started by the first show only. Coming back to a hidden container does not load
    // the progress again.
    if (!std::exchange(m_appeared, true))
        m_flow->appear();
}

void OnboardingContainerView::resizeEvent(QResizeEvent *)
{
    m_loading->setGeometry(rect());
    if (m_page)
        m_page->setGeometry(rect());
    if (m_signOut) {
        // In a container 400 wide with a chip 90 wide, x is 400 - 16 - 90 = 294 and y is 16. The
        // page covers the same area, so the chip has to be raised to stay visible and clickable.
        m_signOut->move(width() - signOutInset - m_signOut->width(), signOutInset);
        m_signOut->raise();
    }
}

void OnboardingContainerView::sync()
{
    const OnboardingFlow::Shown shown = m_flow->shown();
    m_loading->setVisible(shown == OnboardingFlow::Shown::loading);
    // Loading and nothing both give an empty optional, which removes the current page without
    // building another.
    const std::optional<DesktopOnboardingStep> wanted =
        shown == OnboardingFlow::Shown::page ? std::optional(m_flow->step()) : std::nullopt;
    // The flow also reports changes that keep the step, such as progress. Returning here preserves
    // the page with its typed text and running logic.
    if (wanted == m_pageStep)
        return;
    // The next page takes the keyboard where the last one had it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    if (m_page) {
        // Hiding comes first, so a visible page gets its hide event while its logic is still
        // alive; FirstTaskPageView stops its chat there. Deletion waits for the event loop,
        // because the step change may have come from a call inside this very page.
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    m_pageStep = wanted;
    if (wanted) {
        m_page = makePage(*wanted);
        if (m_page) {
            // A page made after the last resize gets no resize event from the container, so it
            // takes its size here. A child added to a visible parent also stays hidden until
            // shown.
            m_page->setGeometry(rect());
            m_page->show();
        }
    }
    if (m_signOut)
        m_signOut->raise();
    // The focus was read before the old page was hidden, since hiding takes the focus away from
    // it.
    if (hadFocus)
        focusFirstIn(this);
}

// Each view takes its logic by reference, so the logic is made first, without a parent, and then
// becomes the page's child. Deleting the page thus deletes both, and sync() needs to keep only the
// page.
QWidget *OnboardingContainerView::makePage(DesktopOnboardingStep step)
{
    DesktopOnboardingCoordinator &coordinator = m_services.coordinator;
    switch (step) {
    case DesktopOnboardingStep::welcome: {
        auto *form = new WelcomeForm(coordinator);
        // The one logic started here, before its view exists. The first-task chat, by contrast, is
        // started by its page's first show event.
        form->appear();
        auto *page = new WelcomePageView(*form, this);
        form->setParent(page);
        return page;
    }
    case DesktopOnboardingStep::notifications: {
        auto *logic = new NotificationsStep(coordinator, m_services.permissions);
        auto *page = new NotificationsPageView(*logic, this);
        logic->setParent(page);
        return page;
    }
    case DesktopOnboardingStep::voiceInput: {
        auto *logic = new VoiceInputStep(coordinator, m_services.permissions);
        auto *page = new VoiceInputPageView(*logic, this);
        logic->setParent(page);
        return page;
    }
    case DesktopOnboardingStep::accessibility: {
        auto *logic = new AccessibilityStep(coordinator, m_services.permissions);
        auto *page = new AccessibilityPageView(*logic, this);
        logic->setParent(page);
        return page;
    }
    case DesktopOnboardingStep::firstTask: {
        // The assistant and the dictation source are requested anew each time this page is built.
        auto *chat = new FirstTaskChat(coordinator, m_services.makeAssistant(), m_services.makeDictation());
        auto *page = new FirstTaskPageView(*chat, this);
        chat->setParent(page);
        return page;
    }
    // The flow reports nothing for this step, so sync() does not ask for it. The null returned
    // below would simply leave no page.
    case DesktopOnboardingStep::tooltips: break;
    }
    return nullptr;
}

} // namespace wenu
