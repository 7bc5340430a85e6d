/*
 * Declares the widget that shows a SubtaskList and writes the user's input back to it. The list is
 * held by reference and must outlive the widget. The accessors hand out child controls that stay
 * owned by the widget, so callers must not delete them.
 */
#pragma once

#include "panel/controls/TextLabel.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace wenu {

class ActivitySpinner;
class GlassDatePicker;
class GlassTextField;
class RevealingContent;
class SubtaskList;
class SubtaskRowsView;
class SymbolButton;
class TintedButton;

// The editor's subtask block: its title with the count and the add toggle,
// the inline add form, then the loading row, the subtasks or "No subtasks yet".
class SubtaskSectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SubtaskSectionWidget(SubtaskList &subtasks, QWidget *parent = nullptr);

    SymbolButton *addToggle() const { return m_toggle; }
    GlassTextField *nameField() const { return m_name; }
    GlassDatePicker *dueDatePicker() const { return m_dueDate; }
    QLineEdit *estimateField() const { return m_estimate; }
    QList<SymbolButton *> priorityButtons() const { return m_priorities; }
    TintedButton *addButton() const { return m_add; }
    SubtaskRowsView *rows() const { return m_rows; }
    QLabel *countLabel() const { return m_count; }
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *loadingRow() const { return m_loading; }
    QLabel *warning() const { return m_warning; }
    QLabel *errorLabel() const { return m_error; }
    bool isFormOpen() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildForm();
    // Takes over labels, visibility and enabled states; refillForm takes over the texts and the
    // date of the form.
    void sync();
    void refillForm();

    SubtaskList &m_subtasks;
    TextLabel *m_count;
    SymbolButton *m_toggle;
    // Set in the constructor's body, after buildForm has made the controls from m_name to m_add;
    // until then these pointers hold no value.
    RevealingContent *m_form;
    GlassTextField *m_name;
    GlassDatePicker *m_dueDate;
    QLabel *m_warning;
    QLineEdit *m_estimate;
    // In the order of allCases<Priority>(), which sync uses to find the chosen one.
    QList<SymbolButton *> m_priorities;
    TintedButton *m_add;
    TextLabel *m_error;
    QWidget *m_loading;
    SubtaskRowsView *m_rows;
    TextLabel *m_empty;
};

} // namespace wenu
