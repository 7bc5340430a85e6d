#pragma once

#include "screens/tasks/TaskFilterMode.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

#include <functional>

namespace wenu {

class TaskFilterPart;

// The three-part switch of the task list's filter panel: open, completed and
// recurring items. Shows the mode it is given and reports the part pressed.
class TaskFilterPicker : public QWidget
{
    Q_OBJECT

public:
    TaskFilterPicker(std::function<void(TaskFilterMode)> onSelect, QWidget *parent = nullptr);

    void setCurrentMode(TaskFilterMode mode);
    TaskFilterMode currentMode() const { return m_mode; }
    QAbstractButton *part(TaskFilterMode mode) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskFilterMode m_mode = TaskFilterMode::incomplete;
    QList<TaskFilterPart *> m_parts;
};

} // namespace wenu
