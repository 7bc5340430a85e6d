#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QString>

namespace wenu {

// A plain text button of the sign-in screens ("Forgot Password?", "Sign Up",
// "Cancel"): its caption alone, brightening while hovered.
class LinkButton : public PlainButton
{
    Q_OBJECT
public:
    LinkButton(const QString &caption, qreal fontSize, QFont::Weight weight, QColor color, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QFont m_font;
    QColor m_color;
};

} // namespace wenu
