#pragma once

#include <QWidget>

#include <memory>

namespace wenu {

class LabeledField;
class MessageRow;
class PasswordResetView;
class SignInButton;
class TextButton;

// The password-reset card on screen, shown over the panel after a recovery
// link; it shows its PasswordResetView and forwards input to it.
class PasswordResetCard : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordResetCard(std::unique_ptr<PasswordResetView> view, QWidget *parent = nullptr);
    ~PasswordResetCard() override;

    PasswordResetView &view() const { return *m_view; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sync();
    void keepClicksOnTheCard(QMouseEvent *event);

    std::unique_ptr<PasswordResetView> m_view;
    LabeledField *m_newPassword;
    LabeledField *m_confirm;
    MessageRow *m_error;
    MessageRow *m_success;
    SignInButton *m_update;
    TextButton *m_cancel;
};

} // namespace wenu
