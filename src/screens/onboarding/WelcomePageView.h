#pragma once

#include <QWidget>

class QScrollArea;

namespace wenu {

class FilledButton;
class GlassDropdown;
class GlassTextField;
class WelcomeForm;

// The welcome page: greeting, three feature cards, the name and time zone
// fields and Continue. It shows its form and forwards input.
class WelcomePageView : public QWidget
{
    Q_OBJECT

public:
    // form must outlive the page.
    explicit WelcomePageView(WelcomeForm &form, QWidget *parent = nullptr);

    GlassTextField *nameField() const { return m_name; }
    GlassDropdown *timezonePicker() const { return m_timezone; }
    FilledButton *continueButton() const { return m_continue; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    WelcomeForm &m_form;
    QScrollArea *m_scroll;
    GlassTextField *m_name;
    GlassDropdown *m_timezone;
    FilledButton *m_continue;
};

} // namespace wenu
