#pragma once

#include <QWidget>

#include <optional>

namespace wenu {

class CTAButton;

// The alert over any screen: a dimmed backdrop and a card titled "Error" with
// the message and an "OK" button. It shows while it has a message; "OK"
// emits dismissed() and leaves clearing the message to its owner.
class ErrorAlert : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorAlert(QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message);
    QString message() const { return m_message; }
    // Where the card sits: centred on this rectangle (the panel); the backdrop
    // covers the whole widget.
    void setAnchor(const QRect &anchor);
    CTAButton *okButton() const { return m_ok; }

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();
    QRect cardRect() const;
    int messageHeight() const;

    CTAButton *m_ok;
    QString m_message;
    QRect m_anchor;
};

} // namespace wenu
