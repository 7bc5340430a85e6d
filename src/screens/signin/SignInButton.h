#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>
#include <QString>

namespace wenu {

class AnimatedValue;

// The wide buttons of the sign-in screens: a rounded fill with an optional
// outline, a symbol and a caption in white, or a spinner while its request
// runs. A button that cannot act yet is drawn at the dimmed opacity.
class SignInButton : public PlainButton
{
    Q_OBJECT
public:
    struct Look
    {
        QColor fill;
        QColor outline = Qt::transparent;
        QString symbol; // none when empty
        qreal fontSize = 14;
        QFont::Weight weight = QFont::DemiBold;
        qreal dimmedOpacity = 0.5; // while it cannot act
        bool dimsFillOnly = true; // false: the whole button dims
        bool spinnerOnly = false; // loading shows the spinner without the caption
        int height = 0; // 0: the caption's height plus 12 above and below
    };

    SignInButton(const QString &caption, Look look, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // The spinner shows in place of the symbol (or of everything, with spinnerOnly).
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // Drawn at the dimmed opacity: the input is not acceptable yet.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    Look m_look;
    bool m_loading = false;
    bool m_dimmed = false;
    AnimatedValue *m_spin;
};

} // namespace wenu
