#pragma once

#include "panel/theme/Theme.h"

#include <QLabel>

namespace wenu {

// A static text of the panel: plain text, never markup (names come from the
// user's devices and the server), in a text style of the theme and a colour.
// A screen reader hears it as static text named by the text, which follows
// every setText.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    TextLabel(const QString &text, const theme::TextStyle &style, const QColor &color, QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    // A paragraph: wraps at word boundaries inside its width, aligned so.
    TextLabel *wrapping(Qt::Alignment alignment = Qt::AlignHCenter);
};

} // namespace wenu
