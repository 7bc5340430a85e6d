#pragma once

#include <QLabel>

namespace wenu {

// A one-line label that shows as much of its text as its width holds, with
// an ellipsis where the text is cut (at the left end of a name in a
// right-to-left script); a screen reader hears the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace wenu
