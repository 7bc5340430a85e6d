#pragma once

#include "panel/controls/TextLabel.h"

namespace wenu {

// A one-line text label that shows as much of its text as its width holds,
// with an ellipsis where the text is cut: at the end (at the left end of a
// name in a right-to-left script) or in the middle; a screen reader hears the
// whole text.
class ElidedLabel : public TextLabel
{
    Q_OBJECT

public:
    ElidedLabel(const theme::TextStyle &style, const QColor &color, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // Qt::ElideRight (the default) or Qt::ElideMiddle, for an address or a zone.
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};

} // namespace wenu
