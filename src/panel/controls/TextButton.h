#pragma once

#include "panel/controls/FocusRing.h"
#include "panel/controls/PlainButton.h"
#include "panel/theme/Theme.h"

#include <QColor>

namespace wenu {

// A caption alone that brightens under the pointer ("Forgot Password?",
// "Skip for now"); at half strength while it cannot be pressed. Its accessible
// name is the caption.
class TextButton : public PlainButton
{
    Q_OBJECT

public:
    TextButton(const QString &caption, const theme::TextStyle &style, const QColor &rest, const QColor &hover,
               QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // Room around the caption that the size hint asks for (2 on each side by default).
    void setPadding(int horizontal, int vertical);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_rest;
    QColor m_hover;
    // Room for the focus ring clear of the caption's letters.
    int m_horizontalPadding = focusRingPadding;
    int m_verticalPadding = focusRingPadding;
};

} // namespace wenu
