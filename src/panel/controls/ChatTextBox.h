#pragma once

#include <QWidget>

namespace wenu {

// The rounded frame around the footer's text field and send button.
class ChatTextBox : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu
