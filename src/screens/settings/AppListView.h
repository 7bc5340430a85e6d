#pragma once

#include "panel/controls/PaintedList.h"
#include "screens/settings/AppIcons.h"
#include "screens/settings/logic/DistractionSettings.h"

#include <QWidget>

namespace wenu {

// The applications of the Apps tab, painted: one header per group (its name,
// count, block-all mark and chevron) and, while the group is open, one row
// per application with its work/distraction switch. Only the rows in view
// are painted, so thousands of applications scroll freely.
class AppListView : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    explicit AppListView(DistractionSettings &drawer, QWidget *parent = nullptr);

    // Rebuilds the rows from the drawer's groups; call on every change.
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
    std::pair<int, int> offeredRows() const override;

private:
    struct Row
    {
        int top = 0;
        int height = 0;
        int group = 0; // index into m_groups
        int app = -1; // -1: the group's header
    };
    enum class Part { expand, blockAll, appSwitch };

    QRect rowRect(const Row &row) const;
    QRect blockAllRect(const Row &row) const;
    QRect switchRect(const Row &row) const;
    void press(const Row &row, Part part);
    void paintHeader(QPainter &painter, const Row &row) const;
    void paintApp(QPainter &painter, const Row &row) const;

    DistractionSettings &m_drawer;
    // Loaded as rows are painted; a row paints its placeholder until then.
    mutable AppIcons m_icons;
    QList<AppGroup> m_groups;
    QList<Row> m_rows;
    int m_height = 0;
};

} // namespace wenu
