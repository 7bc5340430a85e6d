#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QScrollArea;

namespace wenu {

class TileButton;

// The frame both statistics pages share: a scrolling column, faded out at its
// foot, with the back button and the title at its head and below them the
// loading face, the empty face or the page's content.
class StatsPage : public QWidget
{
    Q_OBJECT
public:
    // What shows when there is nothing to count.
    struct EmptyFace
    {
        QString symbol;
        QString title;
        QString message;
    };

    // The page takes content; onBack leaves the page.
    StatsPage(const QString &title, const EmptyFace &empty, QWidget *content, std::function<void()> onBack,
              QWidget *parent = nullptr);

    void showState(StatsScreenState state);
    StatsScreenState state() const { return m_state; }
    QAbstractButton *backButton() const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    StatsScreenState m_state = StatsScreenState::loading;
    TileButton *m_back;
    QScrollArea *m_scroll;
    QGraphicsOpacityEffect *m_fade;
    QWidget *m_loading;
    QWidget *m_empty;
    QWidget *m_content;
};

} // namespace wenu
