#pragma once

#include "screens/settings/logic/PermissionStatus.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace wenu {

class AccountSettings;
class SettingsButton;
class SymbolMark;
class TextLabel;

// The "Mobile Sync" card's content: the link's state, the last change from
// the phone, the channel's status, Reconnect and Test Sync.
class SyncCardContent : public QWidget
{
    Q_OBJECT

public:
    explicit SyncCardContent(AccountSettings &page, QWidget *parent = nullptr);
    void refresh();

private:
    AccountSettings &m_page;
    SymbolMark *m_connectionIcon;
    TextLabel *m_connection;
    QWidget *m_lastSyncRow;
    TextLabel *m_lastSync;
    TextLabel *m_hint;
    TextLabel *m_channel;
    SettingsButton *m_reconnect;
    SettingsButton *m_testSync;
};

// The "Permissions" card's content: one line per permission (a tap opens the
// desktop's settings) and per feature that is off, then Refresh.
class PermissionsCardContent : public QWidget
{
    Q_OBJECT

public:
    explicit PermissionsCardContent(AccountSettings &page, QWidget *parent = nullptr);
    void refresh();

private:
    AccountSettings &m_page;
    QVBoxLayout *m_lines;
    QList<PermissionLine> m_shownLines;
    QList<QWidget *> m_lineWidgets;
    SettingsButton *m_refresh;
};

// The "Updates" card's content: the running version, a newer one when known,
// View Update and Check for Updates.
class UpdatesCardContent : public QWidget
{
    Q_OBJECT

public:
    UpdatesCardContent(AccountSettings &page, std::function<void()> showUpdatePage, QWidget *parent = nullptr);
    void refresh();

private:
    AccountSettings &m_page;
    TextLabel *m_current;
    QWidget *m_newRow;
    TextLabel *m_latest;
    QWidget *m_upToDateRow;
    SettingsButton *m_view;
    SettingsButton *m_check;
};

} // namespace wenu
