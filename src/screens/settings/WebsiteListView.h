#pragma once

#include "panel/controls/PaintedControls.h"
#include "screens/settings/logic/DistractionSettings.h"

#include <QWidget>

namespace wenu {

// The websites of the Websites tab, painted: the nine presets, then, after a
// divider, the user's own patterns with a delete button. A switch shows an
// allowed site green with its knob right, a blocked one red with it left.
class WebsiteListView : public QWidget, public PaintedControls
{
    Q_OBJECT

public:
    explicit WebsiteListView(DistractionSettings &drawer, QWidget *parent = nullptr);

    void rebuild();
    QSize sizeHint() const override;

    QAccessible::Role containerRole() const override { return QAccessible::List; }
    QStringList paintedChildren(const QString &parentKey) const override;
    std::optional<PaintedControl> paintedControl(const QString &key) const override;
    void pressPaintedControl(const QString &key) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect rowRect(int index) const;
    QRect switchRect(int index) const;
    QRect deleteRect(int index) const;
    void toggle(int index);
    void remove(int index);
    std::optional<std::pair<int, bool>> keyed(const QString &key) const; // index, is the delete button

    DistractionSettings &m_drawer;
    QList<WebsiteRow> m_rows;
};

} // namespace wenu
