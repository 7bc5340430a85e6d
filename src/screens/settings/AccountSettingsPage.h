#pragma once

#include "base/Clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace wenu {

class AccountSettings;
class AccountCardContent;
class PermissionsCardContent;
class SettingsCardWidget;
class SyncCardContent;
class TimezoneCardContent;
class UpdatesCardContent;

// The account settings page in place of the panel: the header with its back
// button, the cards and Logout; the time zone sheet and the logout
// confirmation take the page's place while they show.
class AccountSettingsPage : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> back;
        std::function<void()> logout;
        std::function<void()> showUpdatePage; // may be empty
    };

    // page must outlive the widget; the widget runs the page's clock.
    AccountSettingsPage(AccountSettings &page, Actions actions, Clock &clock = Clock::current(),
                        QWidget *parent = nullptr);

    void openTimezonePicker();
    void askToLogout();

protected:
    // Escape closes the time zone picker or the logout question.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void closeOverlay();
    void showOverlay(QWidget *overlay);

    AccountSettings &m_page;
    Actions m_actions;
    Clock &m_clock;
    QStackedLayout *m_stack;
    QWidget *m_main;
    QWidget *m_overlay = nullptr;
    // What had the keyboard when the overlay opened; it gets it back.
    QPointer<QWidget> m_overlayOpener;
    QList<SettingsCardWidget *> m_cards;
    AccountCardContent *m_account;
    TimezoneCardContent *m_timezone;
    SyncCardContent *m_sync;
    PermissionsCardContent *m_permissions;
    UpdatesCardContent *m_updates;
};

} // namespace wenu
