#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace wenu {

// The red error row or the green success row of the sign-in screens: a symbol
// and the message in the row's colour on a faint tint of it. Hidden while it
// has no message.
class MessageRow : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { error, success };

    // textSize: the message's size in points; the symbol is 12.
    MessageRow(Kind kind, qreal textSize, QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_symbol;
    QLabel *m_text;
};

} // namespace wenu
