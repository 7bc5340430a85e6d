#pragma once

#include "base/ManualClock.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace wenu {

class FakeSessionSource;
class WorkSessionPill;

namespace panel {
class WindowSync;
}

// The pill in each of its states (closed, the row, completing, all done,
// warnings, banners, the queue, the stop control, odd input) and the summary
// page, on a wallpaper. A manual clock holds every state still.
class WorkSessionGalleryPage : public QWidget
{
    Q_OBJECT
public:
    explicit WorkSessionGalleryPage(QWidget *parent = nullptr);
    ~WorkSessionGalleryPage() override;

    // Moves every pill into its state; call once the window is up.
    void settle();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell;
    Cell &pillCell(const QString &title, int height, std::function<void(FakeSessionSource &)> prepare,
                   std::function<void(WorkSessionPill &, FakeSessionSource &)> pose);
    QWidget *summaryCell(const QString &title, std::function<void(FakeSessionSource &)> prepare);

    ManualClock m_clock;
    std::vector<std::unique_ptr<Cell>> m_cells;
    std::vector<std::unique_ptr<FakeSessionSource>> m_summaries;
    QList<QRect> m_panels;
    int m_pillTop = 0;
    int m_pillLeft = 0;
    int m_pillBottom = 0;
    int m_summaryLeft = 0;
};

} // namespace wenu
