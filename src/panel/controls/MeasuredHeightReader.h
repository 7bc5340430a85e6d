#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace wenu {

// The channels through which drawers and revealing sections report the height
// of their content to the container that sizes them.
enum class HeightKey {
    habitAdd,
    habitEdit,
    noteAdd,
    noteDetail,
    noteEdit,
    projectDrawer,
    projectDetail,
    projectEdit,
    drawer,
    sessionDrawer,
    revealingContent,
};

// Watches one content widget and reports its laid-out height whenever it
// changes, unchanged: no rounding, no threshold, no intermediate values.
// Only heights of the watched widget are reported, so two drawers sharing a
// key never hear each other.
class MeasuredHeightReader : public QObject
{
    Q_OBJECT
public:
    MeasuredHeightReader(HeightKey key, QWidget *content);

    HeightKey key() const { return m_key; }
    qreal measuredHeight() const { return m_height; }

Q_SIGNALS:
    void heightChanged(qreal height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    HeightKey m_key;
    QPointer<QWidget> m_content;
    qreal m_height = 0;
};

} // namespace wenu
