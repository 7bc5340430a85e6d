/*
 * Puts the settings page together and connects its cards to the AccountSettings object. A stacked
 * layout holds the scrolling cards at index 0, and the time zone picker or the logout question is
 * added as a further page while it is open. Input from the cards changes the AccountSettings
 * object, whose changed signal brings refresh() to write the state back into all cards. m_overlay
 * points to the open overlay and is null when there is none, so opening one always goes through
 * closeOverlay() first.
 */
#include "screens/settings/AccountSettingsPage.h"

#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/settings/AccountCards.h"
#include "screens/settings/SettingsCardWidget.h"
#include "screens/settings/SettingsControls.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/StatusCards.h"
#include "screens/settings/TimezonePickerView.h"
#include "screens/settings/logic/AccountSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The logout confirmation: a card with the question and two buttons.
class LogoutConfirmation : public QWidget
{
public:
    // Reports the answer through the two callbacks and closes nothing itself; whoever shows it
    // removes it there.
    LogoutConfirmation(std::function<void()> cancel, std::function<void()> logout, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAccessibleName(QStringLiteral("Logout"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(12);
        // With its counterpart at the end, this stretch keeps the question in the middle of the
        // page's height.
        layout->addStretch();
        QLabel *title = new TextLabel(QStringLiteral("Logout"), {15, QFont::DemiBold}, theme::white());
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        QLabel *message =
            new TextLabel(QStringLiteral("Are you sure you want to logout?"), theme::text::detail, theme::white(0.7));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        layout->addWidget(message);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch();
        auto *no = new SettingsButton({QStringLiteral("Cancel"), {}, theme::white(), theme::white(0.1), 12, 8});
        onClick(no, std::move(cancel));
        auto *yes = new SettingsButton(
            {QStringLiteral("Logout"), {}, theme::white(), settingslook::distractionRed(0.6), 12, 8});
        onClick(yes, std::move(logout));
        markDestructive(yes);
        buttons->addWidget(no);
        buttons->addWidget(yes);
        buttons->addStretch();
        layout->addLayout(buttons);
        layout->addStretch();
    }
};

} // namespace

AccountSettingsPage::AccountSettingsPage(AccountSettings &page, Actions actions, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_actions(std::move(actions))
    , m_clock(clock)
    , m_stack(new QStackedLayout(this))
    , m_main(new QWidget)
{
    setAccessibleName(QStringLiteral("Settings"));
    auto *scroll = new QScrollArea;
    setSeeThroughContent(scroll, m_main);
    // Open cards may run on below the panel's edge: the thin bar shows they do.
    useGlassScrollBar(scroll);
    // Has to be the first page added: closeOverlay() returns to index 0.
    m_stack->addWidget(scroll);

    auto *column = new QVBoxLayout(m_main);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 8);
    auto *back = new SymbolButton(QStringLiteral("chevron.left"), 13, QFont::DemiBold);
    back->setBackdrop(theme::white(0.1));
    back->setPadding(QMargins(10, 10, 10, 10));
    back->setAccessibleName(QStringLiteral("Back"));
    onClick(back, m_actions.back);
    header->addWidget(back);
    header->addWidget(new TextLabel(QStringLiteral("Settings"), theme::text::title, theme::white()));
    header->addStretch();
    column->addLayout(header);

    m_account = new AccountCardContent(page);
    m_timezone = new TimezoneCardContent(page, [this] { openTimezonePicker(); });
    m_sync = new SyncCardContent(page);
    m_permissions = new PermissionsCardContent(page);
    // showUpdatePage may be empty, and calling an empty std::function throws, so a function that
    // does nothing stands in for it. back and logout have no such substitute and must be set.
    m_updates = new UpdatesCardContent(
        page, m_actions.showUpdatePage ? m_actions.showUpdatePage : [] {});
    struct Card
    {
        SettingsCard card;
        const char *title;
        const char *icon;
        QWidget *content;
    };
    // The order has to match the values of SettingsCard, counted from 0: refresh() turns the index
    // in m_cards back into a card. An entry in the wrong place would show and expand another
    // card's widget.
    const Card cards[] = {
        {SettingsCard::account, "Account", "person.fill", m_account},
        {SettingsCard::timezone, "Timezone", "clock.fill", m_timezone},
        {SettingsCard::mobileSync, "Mobile Sync", "arrow.triangle.2.circlepath", m_sync},
        {SettingsCard::permissions, "Permissions", "lock.shield.fill", m_permissions},
        {SettingsCard::updates, "Updates", "arrow.down.circle.fill", m_updates},
    };
    for (const Card &card : cards) {
        // Copied for the lambda, which is called long after the loop and its table are gone.
        const SettingsCard which = card.card;
        // Opening a card by hand is stored in m_page, from which refresh() sets the expanded state
        // again; without this the next refresh would undo it.
        auto *widget =
            new SettingsCardWidget(QString::fromLatin1(card.title), QString::fromLatin1(card.icon), card.content,
                                   [this, which](bool open) { m_page.setExpanded(which, open); });
        column->addWidget(widget);
        m_cards << widget;
    }

    auto *logout = new SettingsButton({QStringLiteral("Logout"), QStringLiteral("rectangle.portrait.and.arrow.right"),
                                       theme::white(), settingslook::distractionRed(0.15), 12, 8,
                                       settingslook::distractionRed(0.4), 12, 12});
    logout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    onClick(logout, [this] { askToLogout(); });
    markDestructive(logout);
    column->addWidget(logout);
    // Takes up spare height, so closed cards stay together at the top.
    column->addStretch();

    connect(&m_page, &AccountSettings::changed, this, &AccountSettingsPage::refresh);
    // Passes a tick to m_page every second; the time zone card reads its time from there.
    m_clock.repeating(std::chrono::seconds(1), this, [this] { m_page.tick(); });
    // Fills the cards for the first time, without waiting for a change.
    refresh();
}

void AccountSettingsPage::refresh()
{
    // Cards not in this list are only hidden; they stay built and are refreshed like the others,
    // so they are up to date when they appear.
    const QList<SettingsCard> shown = m_page.cards();
    for (int i = 0; i < m_cards.size(); ++i) {
        const auto card = SettingsCard(i);
        m_cards[i]->setVisible(shown.contains(card));
        m_cards[i]->setExpanded(m_page.isExpanded(card));
    }
    m_account->refresh();
    m_timezone->refresh();
    m_sync->refresh();
    m_permissions->refresh();
    m_updates->refresh();
}

void AccountSettingsPage::openTimezonePicker()
{
    // Makes sure that only one overlay is open, and hands the focus back before showOverlay()
    // notes who had it.
    closeOverlay();
    // The picker starts from the zone selected now. Choosing and closing are separate callbacks:
    // the first only saves the zone in m_page.
    m_overlay = new TimezonePickerView(
        m_page.selectedTimezone(), m_clock, [this](const QTimeZone &zone) { m_page.saveTimezone(zone); },
        [this] { closeOverlay(); });
    showOverlay(m_overlay);
}

void AccountSettingsPage::askToLogout()
{
    closeOverlay();
    m_overlay = new LogoutConfirmation([this] { closeOverlay(); },
                                       [this] {
                                           // The overlay is closed before the logout starts, so
                                           // nothing in the page is left to be done after logout()
                                           // returns.
                                           closeOverlay();
                                           m_actions.logout();
                                       });
    showOverlay(m_overlay);
}

void AccountSettingsPage::showOverlay(QWidget *overlay)
{
    // Read before the stack switches pages, since hiding the cards takes the focus away from the
    // control that opened the overlay.
    m_overlayOpener = window()->focusWidget();
    m_stack->addWidget(overlay);
    m_stack->setCurrentWidget(overlay);
    focusFirstIn(overlay);
}

void AccountSettingsPage::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape with an overlay open is used up here. Without an overlay, or with a
    // modifier held, the key goes on to QWidget, which leaves it to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_overlay) {
        closeOverlay();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AccountSettingsPage::closeOverlay()
{
    // Both opening methods call this unconditionally, so having nothing to close is a normal case.
    if (!m_overlay)
        return;
    m_stack->setCurrentIndex(0);
    m_overlay->hide();
    // This often runs from a click on one of the overlay's own buttons. Deleting it at once would
    // destroy the button while its click is still being handled, so that waits for the event loop.
    m_overlay->deleteLater();
    // Cleared right away and not when the deletion happens, so a second call in between finds
    // nothing to close.
    m_overlay = nullptr;
    // The opener may be unable to take the focus by now, for instance because its card was hidden
    // meanwhile; the first control among the cards then gets it, so keyboard users are not left
    // without a focus.
    if (takesTabFocus(m_overlayOpener))
        m_overlayOpener->setFocus(Qt::OtherFocusReason);
    else
        focusFirstIn(m_main);
}

} // namespace wenu
