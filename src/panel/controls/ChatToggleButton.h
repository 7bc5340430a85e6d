#pragma once

#include "panel/controls/PlainButton.h"

namespace wenu {

// The footer's small switch between typing and dictation: an accent symbol on
// a faint glass pill that glows under the pointer.
class ChatToggleButton : public PlainButton
{
    Q_OBJECT
public:
    explicit ChatToggleButton(const QString &symbolName, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
};

} // namespace wenu
