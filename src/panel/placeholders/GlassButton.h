#pragma once

#include <QAbstractButton>

namespace wenu::panel {

// A plain pill button painted on the glass: white label, accent when prominent.
class GlassButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GlassButton(const QString &text, QWidget *parent = nullptr);

    void setProminent(bool prominent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_prominent = false;
    bool m_hovered = false;
};

} // namespace wenu::panel
