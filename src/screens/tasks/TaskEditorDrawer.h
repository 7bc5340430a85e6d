#pragma once

#include "panel/controls/TextLabel.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace wenu {

class DrawerHeightFit;

class GlassDatePicker;
class GlassDropdown;
class GlassSegmentedPicker;
class GlassTextField;
class ParentTaskLink;
class PillSwitch;
class ScrollHint;
class SubtaskSectionWidget;
class SymbolButton;
class TaskEditor;
class TintedButton;
class WeekdayChip;

// The task editor drawer on screen: title and close button, the parent link
// of a subtask, the scrolling form, and the save and delete buttons, on the
// drawers' glass. Return in a one-line field saves, Escape closes. It shows
// the editor's state and hands every input to it.
class TaskEditorDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit TaskEditorDrawer(TaskEditor &editor, QWidget *parent = nullptr);

    static constexpr int maxHeight = 580;

    QSize sizeHint() const override;

    QLabel *titleLabel() const { return m_title; }
    SymbolButton *closeButton() const { return m_close; }
    ParentTaskLink *parentLink() const { return m_parentLink; }
    GlassTextField *nameField() const { return m_name; }
    GlassSegmentedPicker *typePicker() const { return m_type; }
    GlassSegmentedPicker *priorityPicker() const { return m_priority; }
    GlassDropdown *projectPicker() const { return m_project; }
    PillSwitch *recurringSwitch() const { return m_recurring; }
    QList<WeekdayChip *> weekdayChips() const { return m_chips; }
    QWidget *dueDateSection() const { return m_dueSection; }
    GlassDatePicker *dueDatePicker() const { return m_dueDate; }
    GlassTextField *estimateField() const { return m_estimate; }
    GlassTextField *notesField() const { return m_notes; }
    SubtaskSectionWidget *subtaskSection() const { return m_subtasks; }
    TintedButton *submitButton() const { return m_submit; }
    TintedButton *deleteButton() const { return m_delete; }
    QScrollArea *formScroll() const { return m_scroll; }
    ScrollHint *scrollHint() const { return m_scrollHint; }

Q_SIGNALS:
    // The drawer's content wants another height.
    void heightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *section(const QString &label, QWidget *control);
    void refill();
    void sync();
    void syncProjects();

    TaskEditor &m_editor;
    QWidget *m_frame;
    TextLabel *m_title;
    SymbolButton *m_close;
    ParentTaskLink *m_parentLink;
    QScrollArea *m_scroll;
    QWidget *m_form;
    GlassTextField *m_name;
    GlassSegmentedPicker *m_type;
    GlassSegmentedPicker *m_priority;
    GlassDropdown *m_project;
    QHash<QString, QString> m_projectNames; // id → name, for the dropdown's rows
    QList<QString> m_projectIds;
    PillSwitch *m_recurring;
    QWidget *m_chipRow;
    QList<WeekdayChip *> m_chips;
    QWidget *m_dueSection;
    GlassDatePicker *m_dueDate;
    GlassTextField *m_estimate;
    GlassTextField *m_notes;
    SubtaskSectionWidget *m_subtasks;
    TintedButton *m_submit;
    TintedButton *m_delete;
    ScrollHint *m_scrollHint;
    DrawerHeightFit *m_heightFit;
};

} // namespace wenu
