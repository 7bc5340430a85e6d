#pragma once

#include <QWidget>

namespace wenu {

// Stands in for a screen or section body that a later part of the program
// provides, so the panel can be laid out, run and tested before it exists.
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
