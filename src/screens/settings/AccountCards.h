#pragma once

#include <QWidget>

namespace wenu {

class AccountSettings;
class GlassTextField;
class SettingsBanner;
class SettingsButton;
class SymbolMark;
class ElidedLabel;
class TextLabel;

// The "Account" card's content: the display name with its editor, the e-mail
// address and the sign-in method.
class AccountCardContent : public QWidget
{
    Q_OBJECT

public:
    explicit AccountCardContent(AccountSettings &page, QWidget *parent = nullptr);
    void refresh();

private:
    AccountSettings &m_page;
    TextLabel *m_loading;
    QWidget *m_loaded;
    QWidget *m_viewRow;
    ElidedLabel *m_name;
    QWidget *m_editRow;
    GlassTextField *m_field;
    SettingsButton *m_save;
    SettingsButton *m_cancel;
    TextLabel *m_saving;
    SettingsBanner *m_saved;
    ElidedLabel *m_email;
    SymbolMark *m_providerIcon;
    TextLabel *m_provider;
};

// The "Timezone" card's content: the clock in the chosen zone, its offset and
// city, the Change button and the outcome of the last save.
class TimezoneCardContent : public QWidget
{
    Q_OBJECT

public:
    TimezoneCardContent(AccountSettings &page, std::function<void()> openPicker, QWidget *parent = nullptr);
    void refresh();

private:
    AccountSettings &m_page;
    TextLabel *m_loading;
    QWidget *m_loaded;
    TextLabel *m_time;
    TextLabel *m_period;
    TextLabel *m_date;
    SettingsButton *m_offset;
    ElidedLabel *m_city;
    SettingsBanner *m_banner;
};

} // namespace wenu
