#pragma once

#include "screens/signin/LoginOverlayView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

namespace wenu {

class ForgotPasswordSheet;
class LabeledField;
class MessageRow;
class ScrollHint;
class SignInButton;
class TextButton;
class TextLabel;

// The sign-in overlay on screen: shows its LoginOverlayView and forwards
// typing and clicks to it; the forgotten-password sheet opens over it.
class LoginOverlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoginOverlayWidget(LoginOverlayView::Services services, QWidget *parent = nullptr);
    ~LoginOverlayWidget() override;

    LoginOverlayView &view() const { return *m_view; }
    // Starts again from empty fields, as a new overlay after a sign-out does.
    void restart();
    // The open sheet, if any.
    ForgotPasswordSheet *forgotPasswordSheet() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Once a sign-in has taken the overlay away, the next one starts anew.
    void hideEvent(QHideEvent *event) override;

private:
    void connectView();
    // The form's view and, under it while the form goes on below, the hint that says so.
    void placeForm();
    void sync();
    void syncSheet();
    QWidget *buildHeader();
    QWidget *buildDivider();
    QWidget *buildModeRow();

    LoginOverlayView::Services m_services;
    std::unique_ptr<LoginOverlayView> m_view;
    QWidget *m_background;
    QScrollArea *m_scroll;
    ScrollHint *m_scrollHint = nullptr;
    TextLabel *m_title = nullptr;
    SignInButton *m_google;
    MessageRow *m_error;
    MessageRow *m_success;
    MessageRow *m_keyringWait;
    LabeledField *m_name;
    LabeledField *m_email;
    LabeledField *m_password;
    LabeledField *m_confirm;
    QWidget *m_forgotRow;
    SignInButton *m_submit;
    TextLabel *m_modePrompt = nullptr;
    TextButton *m_modeLink = nullptr;
    QPointer<ForgotPasswordSheet> m_sheet;
    QPointer<QWidget> m_sheetOpener;
};

} // namespace wenu
