#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace wenu {

// The red error row, the green success row or the accent row of a wait of the
// sign-in screens: a symbol
// and the message in the row's colour on a faint tint of it, together in the
// middle of the row; a long message wraps over the whole row. Hidden while it
// has no message; a screen reader reads the message as static text.
class MessageRow : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { error, success, waiting };

    // textSize: the message's size in points; the symbol is 12.
    MessageRow(Kind kind, qreal textSize, QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message);
    QString message() const { return m_message; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the message goes in a row this wide.
    QRect textRect(int width) const;

    QColor m_color;
    QString m_symbol;
    QFont m_font;
    QString m_message;
};

} // namespace wenu
