#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>

namespace wenu {

class AnimatedValue;

// The closed face of the dropdown and the date picker: an optional leading
// symbol, a caption, and a chevron that turns up while open, on the glass
// surface (brighter under the pointer, outlined in the accent while open).
class GlassHeaderButton : public PlainButton
{
    Q_OBJECT
public:
    GlassHeaderButton(const QColor &accentColor, QWidget *parent = nullptr);

    void setLeadingSymbol(const QString &name)
    {
        m_leadingSymbol = name;
        update();
    }
    void setCaption(const QString &text, const QColor &color);
    QString caption() const { return m_caption; }
    QColor captionColor() const { return m_captionColor; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QColor currentFill() const;
    QColor currentOutline() const;
    qreal chevronRotation() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QString m_leadingSymbol;
    QString m_caption;
    QColor m_captionColor;
    bool m_open = false;
    AnimatedValue *m_rotation;
};

} // namespace wenu
