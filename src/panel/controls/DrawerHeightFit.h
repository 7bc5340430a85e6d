#pragma once

#include <QObject>

class QWidget;

namespace wenu {

// Keeps a drawer as tall as its sizeHint asks while its content's layout
// changes, within the room its column gives it, and reports each new height
// once, so the panel's hit area follows.
class DrawerHeightFit : public QObject
{
    Q_OBJECT

public:
    // Watches `content`; both outlive this object, which `drawer` owns.
    DrawerHeightFit(QWidget &drawer, QWidget &content);

    // The height a drawer takes: what it asks for, but no more than its
    // column (its parent, as tall as the screen lets it be) holds below its
    // top. A drawer taller than that room scrolls its form.
    static int fittedHeight(const QWidget &drawer);

    // Follows a further part of the drawer whose height can change.
    void watch(QWidget &part);
    void fit();

Q_SIGNALS:
    void heightChanged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_drawer;
    int m_reportedHeight = -1;
};

} // namespace wenu
