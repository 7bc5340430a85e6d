#include "panel/frame/SecondClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>

#include <gtest/gtest.h>

using namespace wenu::panel;

namespace {

// A window whose button, once clicked, can make way for a second one in its
// place, as a page makes way for the next.
class TwoPages : public ::testing::Test
{
protected:
    TwoPages()
    {
        window.resize(300, 200);
        first->setGeometry(20, 20, 120, 40);
        second->setGeometry(20, 20, 120, 40);
        second->hide();
        QObject::connect(first, &QPushButton::clicked, [this] {
            ++firstClicks;
            if (replaces) {
                first->hide();
                second->show();
            }
        });
        QObject::connect(second, &QPushButton::clicked, [this] { ++secondClicks; });
        window.show();
    }

    // A press and release at a point of the window, at a time in milliseconds;
    // the press of a double click is followed by its double-click event, as the
    // toolkit sends it.
    void click(QPoint point, ulong time, bool doubleClick = false)
    {
        QWindow *handle = window.windowHandle();
        const QPointF global = window.mapToGlobal(point);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            if (type == QEvent::MouseButtonDblClick && !doubleClick)
                continue;
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, point, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            event.setTimestamp(time);
            QApplication::sendEvent(handle, &event);
        }
    }

    QWidget window;
    QPushButton *first = new QPushButton("First", &window);
    QPushButton *second = new QPushButton("Second", &window);
    SecondClickGuard guard;
    bool replaces = true;
    int firstClicks = 0;
    int secondClicks = 0;
};

} // namespace

TEST_F(TwoPages, TheSecondClickOfADoubleClickNeverReachesWhatTheFirstPutUnderThePointer)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    struct Case
    {
        const char *what;
        bool replaces;
        QPoint secondPoint;
        int later;
        int firstClicks, secondClicks;
    };
    const Case cases[] = {
        {"a double click whose first click replaced the button", true, {80, 40}, 100, 1, 0},
        {"a double click moved by no more than the distance", true, {80 + distance, 40 - distance}, 100, 1, 0},
        {"the same, at the last moment of the interval", true, {80, 40}, interval - 1, 1, 0},
        {"a click once the interval is over", true, {80, 40}, interval, 1, 1},
        {"a quick click farther away than a double click goes", true, {80 + distance + 1, 40}, 100, 1, 1},
        {"a double click on a button that stays", false, {80, 40}, 100, 2, 0},
    };
    ulong time = 1000;
    for (const Case &c : cases) {
        first->show();
        second->hide();
        replaces = c.replaces;
        firstClicks = secondClicks = 0;
        time += 10 * interval;
        click({80, 40}, time);
        click(c.secondPoint, time + c.later, c.later < interval);
        EXPECT_EQ(firstClicks, c.firstClicks) << c.what;
        EXPECT_EQ(secondClicks, c.secondClicks) << c.what;
        // Nothing is left held: the next click reaches what it lands on.
        EXPECT_FALSE(second->isDown()) << c.what;
    }
}

TEST_F(TwoPages, AClickAfterASwallowedOneReachesThePage)
{
    click({80, 40}, 1000);
    click({80, 40}, 1100, true);
    ASSERT_EQ(secondClicks, 0);
    // A person who meant the new page clicks it again, once the double click is over.
    const ulong later = 1100 + QGuiApplication::styleHints()->mouseDoubleClickInterval();
    click({80, 40}, later);
    EXPECT_EQ(secondClicks, 1);
}

TEST_F(TwoPages, AFirstTargetThatIsGoneCountsAsReplaced)
{
    QObject::disconnect(first, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(first, &QPushButton::clicked, [this] {
        first->deleteLater();
        second->show();
    });
    click({80, 40}, 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click({80, 40}, 1100, true);
    EXPECT_EQ(secondClicks, 0);
}
