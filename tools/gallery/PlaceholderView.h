#pragma once

#include <QWidget>

namespace wenu {

// Stands in for a section's body in the gallery: a titled glass block of a
// fixed height where the program shows a screen's list.
class PlaceholderView : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderView(const QString &title, int height = 72, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_height;
};

} // namespace wenu
