#pragma once

#include <QWidget>

namespace wenu {

// The card shown while the stored session is being checked: a spinner over
// "Loading...".
class LoadingCard : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu
