#pragma once

#include "panel/controls/PaintedList.h"
#include "screens/settings/logic/DistractionSettings.h"

#include <QWidget>

namespace wenu {

// The websites of the Websites tab, painted: the nine presets, then, after a
// divider, the user's own patterns with a delete button. A switch shows an
// allowed site green with its knob right, a blocked one red with it left.
class WebsiteListView : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    explicit WebsiteListView(DistractionSettings &drawer, QWidget *parent = nullptr);

    void rebuild();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;

private:
    QRect rowRect(int index) const;
    QRect switchRect(int index) const;
    QRect deleteRect(int index) const;
    void toggle(int index);
    void remove(int index);

    DistractionSettings &m_drawer;
    QList<WebsiteRow> m_rows;
};

} // namespace wenu
