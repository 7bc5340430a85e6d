#pragma once

#include "panel/controls/PlainButton.h"

namespace wenu {

// The page's way back: a chevron on a small rounded glass square that
// brightens under the pointer.
class StatsBackButton : public PlainButton
{
    Q_OBJECT
public:
    explicit StatsBackButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace wenu
