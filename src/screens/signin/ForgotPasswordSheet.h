#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace wenu {

class ForgotPasswordOverlayView;
class LabeledField;
class MessageRow;
class SignInButton;

// The forgotten-password sheet on screen, laid over the sign-in overlay: it
// dims the overlay, takes every click and shows its view in a card. The close
// button (or Escape) closes it.
class ForgotPasswordSheet : public QWidget
{
    Q_OBJECT
public:
    ForgotPasswordSheet(std::unique_ptr<ForgotPasswordOverlayView> view, std::function<void()> close,
                        QWidget *parent = nullptr);
    ~ForgotPasswordSheet() override;

    ForgotPasswordOverlayView &view() const { return *m_view; }
    QWidget *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void sync();
    void placeCard();

    std::unique_ptr<ForgotPasswordOverlayView> m_view;
    std::function<void()> m_close;
    QWidget *m_card;
    MessageRow *m_error;
    MessageRow *m_success;
    LabeledField *m_email;
    SignInButton *m_send;
};

} // namespace wenu
