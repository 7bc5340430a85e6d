/*
 * Builds the subtask block and keeps it in step with a SubtaskList, which holds the state. The
 * controls write into the list, and the list answers with two signals. On changed, sync derives
 * the labels, visibility and enabled states again; on formReset, refillForm puts the list's values
 * into the text fields and the date picker. The two stay apart so that an ordinary change does not
 * rewrite a field someone is typing in.
 */
#include "screens/tasks/SubtaskSectionWidget.h"

#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/RevealingContent.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/TintedButton.h"
#include "panel/theme/Symbols.h"
#include "screens/tasks/SubtaskList.h"
#include "screens/tasks/SubtaskRowsView.h"
#include "screens/tasks/TaskEditorControls.h"
#include "screens/tasks/TaskLook.h"
#include "screens/tasks/TaskRowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

namespace {

// The inline form's own backing.
class FormBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(0.05));
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

} // namespace

SubtaskSectionWidget::SubtaskSectionWidget(SubtaskList &subtasks, QWidget *parent)
    : QWidget(parent)
    , m_subtasks(subtasks)
    , m_count(new TextLabel(QString(), theme::text::caption, theme::white(0.5)))
    , m_toggle(new SymbolButton(QStringLiteral("plus"), 11, QFont::Medium))
    , m_error(new TextLabel(QString(), theme::text::caption, theme::systemRed()))
    , m_loading(new QWidget)
    , m_rows(new SubtaskRowsView(subtasks))
    , m_empty(new TextLabel(QStringLiteral("No subtasks yet"), theme::text::caption, theme::white(0.4)))
{
    m_toggle->setColors(tasklook::subtaskOrange(0.8), tasklook::subtaskOrange(1.0));
    m_toggle->setHoverScale(1);
    m_toggle->setFocusPolicy(Qt::TabFocus);
    // The click changes the list alone; the symbol and the opened form follow from its state in
    // sync.
    onClick(m_toggle, [this] { m_subtasks.toggleAddForm(); });

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(new TextLabel(QStringLiteral("Subtasks"), theme::text::fieldLabel, theme::white(0.7)));
    header->addWidget(m_count);
    header->addStretch();
    header->addWidget(m_toggle);

    // buildForm creates the name, date, warning, estimate, priority and add controls, so it has to
    // run before refillForm and sync, which use them.
    m_form = new RevealingContent(buildForm());

    auto *loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 8, 0, 8);
    loading->setSpacing(6);
    // This stretch and the one at the end center the spinner and its text in the row.
    loading->addStretch();
    loading->addWidget(new ActivitySpinner);
    loading->addWidget(new TextLabel(QStringLiteral("Loading subtasks..."), theme::text::caption, theme::white(0.5)));
    loading->addStretch();
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 8, 0, 8);
    m_error->setWordWrap(true);

    // Installing the layout on this widget makes it the parent of the widgets added below, which
    // were created without one.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(m_form);
    column->addWidget(m_error);
    column->addWidget(m_loading);
    column->addWidget(m_rows);
    column->addWidget(m_empty);

    // Connected once all the controls exist, since both slots reach into them.
    connect(&subtasks, &SubtaskList::changed, this, &SubtaskSectionWidget::sync);
    connect(&subtasks, &SubtaskList::formReset, this, &SubtaskSectionWidget::refillForm);
    // The signals tell of later changes, so the first state is fetched by hand.
    refillForm();
    sync();
}

// Returns the form without a parent; the constructor hands it to the RevealingContent that opens
// and closes it.
QWidget *SubtaskSectionWidget::buildForm()
{
    auto *form = new FormBox;
    m_name = new GlassTextField(QStringLiteral("Subtask name"), Qt::Horizontal);
    m_name->editor()->setAccessibleName(QStringLiteral("Subtask name"));
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) { m_subtasks.setNewName(text); });
    // returnPressed belongs to QLineEdit, and the cast is not checked at run time: it holds as
    // long as the editor of a field made with Qt::Horizontal is a QLineEdit.
    connect(static_cast<QLineEdit *>(m_name->editor()), &QLineEdit::returnPressed, this,
            [this] { m_subtasks.addSubtask(); });

    m_dueDate = new GlassDatePicker(QDateTime(), tasklook::subtaskOrange());
    m_dueDate->setAccessibleName(QStringLiteral("Subtask due date"));
    connect(m_dueDate, &GlassDatePicker::selectedDateChanged, this,
            [this](const QDateTime &date) { m_subtasks.setNewDueDate(date); });
    m_warning = new QLabel;
    m_warning->setFixedSize(12, 12);
    const QString warning = QStringLiteral("Due date must be on or before parent task's date");
    m_warning->setToolTip(warning);
    m_warning->setAccessibleName(warning);
    // The pixmap is sized in device pixels, 24 by 24 at a ratio of 2, while the ratio set on it
    // lets the drawing below keep to coordinates of 12 by 12.
    QPixmap mark(QSize(12, 12) * devicePixelRatioF());
    mark.setDevicePixelRatio(devicePixelRatioF());
    mark.fill(Qt::transparent);
    {
        // The inner block ends the painter before the finished pixmap is handed to the label.
        QPainter painter(&mark);
        paintSymbol(painter, QStringLiteral("exclamationmark.triangle.fill"), QRectF(1, 1, 10, 10),
                    theme::systemOrange());
    }
    m_warning->setPixmap(mark);
    // The label lines up with the picker's face, which stays on top while its
    // calendar opens below; the warning stands under the label, so the picker
    // keeps the width its date needs in a row this narrow.
    auto *due = new QHBoxLayout;
    due->setSpacing(8);
    const int face = m_dueDate->header()->sizeHint().height();
    auto *labelBox = new QWidget;
    labelBox->setFixedHeight(face);
    auto *labelColumn = new QVBoxLayout(labelBox);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->setSpacing(2);
    // With an equal stretch at both ends, "Due" is centered on the picker's face when the warning
    // is hidden, and the pair is centered when it shows.
    labelColumn->addStretch(1);
    labelColumn->addWidget(new TextLabel(QStringLiteral("Due"), theme::text::captionStrong, theme::white(0.6)));
    labelColumn->addWidget(m_warning);
    labelColumn->addStretch(1);
    due->addWidget(labelBox, 0, Qt::AlignTop);
    due->addWidget(m_dueDate, 1);

    m_estimate = new QLineEdit;
    m_estimate->setPlaceholderText(QStringLiteral("30"));
    m_estimate->setAccessibleName(QStringLiteral("Subtask estimate in minutes"));
    m_estimate->setFont(theme::font(11));
    // 40 for the digits plus the 6 pixels of padding that the style sheet sets on the left and on
    // the right.
    m_estimate->setFixedWidth(40 + 12);
    // HexArgb writes the alpha into the color's name; the default form drops it, and the field
    // would turn solid white.
    m_estimate->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; "
                                             "border-radius: 6px; padding: 4px 6px; color: white; }")
                                  .arg(theme::white(0.1).name(QColor::HexArgb)));
    connect(m_estimate, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_subtasks.setNewEstimate(text); });
    connect(m_estimate, &QLineEdit::returnPressed, this, [this] { m_subtasks.addSubtask(); });
    auto *estimate = new QHBoxLayout;
    estimate->setSpacing(6);
    estimate->addWidget(new TextLabel(QStringLiteral("Est."), theme::text::captionStrong, theme::white(0.6)));
    estimate->addWidget(m_estimate);
    estimate->addWidget(new TextLabel(QStringLiteral("min"), theme::text::footnote, theme::white(0.5)));
    estimate->addStretch();
    // The buttons are appended in the order of allCases, and sync relies on it to match button i
    // with case i.
    for (const Priority priority : allCases<Priority>()) {
        auto *mark = new SymbolButton(priorityMark(priority).symbol, 9, QFont::Bold);
        mark->setAccessibleName(priorityName(priority) + QStringLiteral(" priority"));
        mark->setCheckable(true);
        mark->setHoverScale(1);
        mark->setFocusPolicy(Qt::TabFocus);
        mark->setColors(theme::white(0.3), theme::white(0.3));
        mark->setActiveColor(priorityMark(priority).color);
        // The new checked state is ignored: pressing the mark that is already chosen asks for the
        // same priority again, so a press cannot leave the form without one.
        onToggle(mark, [this, priority](bool) { m_subtasks.setNewPriority(priority); });
        estimate->addWidget(mark);
        m_priorities.append(mark);
    }

    m_add = new TintedButton(QStringLiteral("Add Subtask"), tasklook::subtaskOrange());
    m_add->setFont(theme::font(11, QFont::Medium));
    m_add->setPadding(12, 8);
    // The button and Return in either text field end in the same call.
    onClick(m_add, [this] { m_subtasks.addSubtask(); });

    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    column->addWidget(m_name);
    column->addLayout(due);
    column->addLayout(estimate);
    column->addWidget(m_add);
    return form;
}

// Asks the form's container, which sync sets, and not the list.
bool SubtaskSectionWidget::isFormOpen() const
{
    return m_form->isExpanded();
}

// Setting a field can fire its own change signal, which writes the value just read back into the
// list. The priority is missing here because sync marks its button.
void SubtaskSectionWidget::refillForm()
{
    m_name->setText(m_subtasks.newName());
    // The conversion keeps the instant and changes just the day and time the picker is given.
    m_dueDate->setSelectedDate(m_subtasks.newDueDate().toLocalTime());
    m_estimate->setText(m_subtasks.newEstimate());
}

// Works everything out from the list's current state, so it can run at any time and any number of
// times. It leaves the text fields alone: setText would move the cursor to the end while someone
// types.
void SubtaskSectionWidget::sync()
{
    m_count->setText(m_subtasks.countText());
    m_count->setVisible(!m_subtasks.countText().isEmpty());
    const bool open = m_subtasks.isAddFormOpen();
    m_toggle->setSymbolName(open ? QStringLiteral("minus") : QStringLiteral("plus"));
    m_toggle->setAccessibleName(open ? QStringLiteral("Close subtask form") : QStringLiteral("Add subtask"));
    m_form->setExpanded(open);
    m_warning->setVisible(m_subtasks.isDueDateTooLate());
    // Both loops take button i for case i of allCases, the order in which buildForm made them.
    for (int i = 0; i < m_priorities.size(); ++i)
        m_priorities[i]->setActive(allCases<Priority>().at(i) == m_subtasks.newPriority());
    for (int i = 0; i < m_priorities.size(); ++i)
        showChecked(m_priorities[i], allCases<Priority>().at(i) == m_subtasks.newPriority());
    const bool valid = m_subtasks.isInputValid();
    // The look follows the input alone, while the enabled state also asks that no add is running:
    // during a write, a valid form's button keeps its strength but cannot be pressed.
    m_add->setStrengths(valid ? 0.3 : 0.1, valid ? 0.5 : 0.2, valid ? 0.5 : 0.2);
    m_add->setEnabled(m_subtasks.canAdd());
    m_error->setText(m_subtasks.errorText().value_or(QString()));
    m_error->setVisible(m_subtasks.errorText().has_value());

    const bool loading = m_subtasks.isLoading();
    // An open form counts as listed, so "No subtasks yet" gives way to it. One of the three areas
    // shows at a time: the loading row while loading; after that, with no subtasks, the empty text
    // if the form is closed and the rows, then without height, if it is open.
    const bool listed = !m_subtasks.subtasks().isEmpty() || open;
    m_loading->setVisible(loading);
    m_rows->setVisible(!loading && listed);
    m_empty->setVisible(!loading && !listed);
}

void SubtaskSectionWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tasklook::subtaskOrange(0.2), 1));
    painter.setBrush(tasklook::subtaskOrange(0.05));
    // The inset of half a pixel keeps the 1 pixel outline inside the widget, where it would
    // otherwise be cut at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace wenu
