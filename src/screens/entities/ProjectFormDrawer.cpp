/*
 * Builds and runs one form used both for adding and for editing a project. The widgets' change
 * signals write into m_form, and most of those handlers then call sync(), which derives checked
 * states, visibility, tint and enabled buttons from it. In the other direction, refill() pushes
 * m_form into the widgets when present() reports a new opening. save() and askDelete() hand their
 * work on the project state to m_action, whose running state also feeds sync(), so the buttons
 * lock while a write is under way.
 */
#include "screens/entities/ProjectFormDrawer.h"

#include "base/Clock.h"
#include "model/ProjectPalette.h"
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityAction.h"
#include "screens/entities/EntityControls.h"
#include "state/entities/ProjectState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wenu {

namespace {

// One selectable status: the value stored in the form, the chip's UTF-8 caption and its colour.
struct StatusLook
{
    ProjectStatus status;
    const char *text;
    QColor color;
};

// The order is a contract: the constructor appends one chip per entry and sync() pairs chip i with
// entry i again. The list is built on each call, so the theme is asked for its colours at that
// moment.
QList<StatusLook> statusLooks()
{
    return {{ProjectStatus::active, "Active", projectStatusColor(ProjectStatus::active)},
            {ProjectStatus::paused, "Paused", projectStatusColor(ProjectStatus::paused)},
            {ProjectStatus::done, "Done", projectStatusColor(ProjectStatus::done)}};
}

// Matched to the palette by position, so a reordered palette needs the same reordering here.
const QStringList colorNames{"Red", "Orange", "Yellow", "Green", "Mint", "Teal", "Cyan", "Blue", "Indigo", "Purple"};

} // namespace

QColor projectStatusColor(ProjectStatus status)
{
    // There is no default label, so a compiler can warn when a new status is left out. Done leaves
    // the switch and takes the green below, which also gives every path a return value.
    switch (status) {
    case ProjectStatus::active: return theme::accent();
    case ProjectStatus::paused: return theme::systemOrange();
    case ProjectStatus::done: break;
    }
    return QColor::fromRgbF(34 / 255.0, 197 / 255.0, 94 / 255.0);
}

QColor paletteColor(const PaletteColor &entry)
{
    // The three-channel constructor yields an opaque colour, so the opacity has to be set
    // afterwards, as a fraction from 0 to 1.
    QColor color(entry.red, entry.green, entry.blue);
    color.setAlphaF(float(entry.opacity));
    return color;
}

ProjectFormDrawer::ProjectFormDrawer(ProjectState &projects, bool editing, Host host, Clock &clock, QWidget *parent)
    : EntityDrawer(editing ? QStringLiteral("Edit Project") : QStringLiteral("New Project"), 20, parent)
    , m_projects(projects)
    , m_editing(editing)
    , m_host(std::move(host))
    , m_clock(clock)
    , m_form(ProjectForm::fresh(clock.now()))
    , m_action(new EntityAction(this))
    , m_name(new GlassTextField(QStringLiteral("Enter project name..."), Qt::Horizontal))
    , m_description(new GlassTextField(QStringLiteral("Enter description..."), Qt::Vertical))
    , m_ranged(new PillSwitch({40, 24}))
    , m_save(new EntityButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Create Project"),
                              theme::accent()))
{
    // The callbacks are taken from m_host, because the host parameter was already moved from in
    // the initialiser list.
    if (editing)
        useBackHeader(QStringLiteral("Edit Project"), m_host.back);
    else
        useTitleHeader(QStringLiteral("New Project"), m_host.close);
    setEscapeAction(m_host.close);
    m_name->editor()->setAccessibleName(QStringLiteral("Project Name"));
    m_description->editor()->setAccessibleName(QStringLiteral("Description (Optional)"));
    // The name decides whether the form can be saved, hence the sync() on each edit; the
    // description handler below only stores its text.
    connect(m_name, &GlassTextField::textChanged, this, [this](const QString &text) {
        m_form.name = text;
        sync();
    });
    connect(m_description, &GlassTextField::textChanged, this,
            [this](const QString &text) { m_form.description = text; });
    // The horizontal field's editor must be a QLineEdit here and in refill(), as neither cast is
    // checked for null.
    connect(qobject_cast<QLineEdit *>(m_name->editor()), &QLineEdit::returnPressed, this, [this] { save(); });

    content()->addWidget(labelled(QStringLiteral("Project Name"), m_name));
    if (editing) {
        auto *chips = new QWidget;
        auto *row = new QHBoxLayout(chips);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const StatusLook &look : statusLooks()) {
            auto *chip = new ChoiceChip(ChoiceChip::Shape::statusChip, QString::fromUtf8(look.text),
                                        QString::fromUtf8(look.text), look.color);
            // Copied out of the loop's entry, since the list behind look is gone once the loop
            // ends while the handler lives on with the chip.
            const ProjectStatus status = look.status;
            // The toggled value is ignored. Pressing the chip that is already chosen stores the
            // same status again, and sync() rechecks it, so exactly one chip stays selected.
            onToggle(chip, [this, status](bool) {
                m_form.status = status;
                sync();
            });
            row->addWidget(chip);
            m_statuses.append(chip);
        }
        row->addStretch();
        content()->addWidget(labelled(QStringLiteral("Status"), chips));
    }
    content()->addWidget(labelled(QStringLiteral("Description (Optional)"), m_description));

    auto *toggle = new QWidget;
    auto *toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(new TextLabel(QStringLiteral("Ranged Project"), theme::text::fieldLabel, theme::white(1)));
    QLabel *hint = new TextLabel(QStringLiteral("Display as a timeline bar with date range"), theme::text::caption,
                                 theme::white(0.5));
    hint->setWordWrap(true);
    labels->addWidget(hint);
    toggleRow->addLayout(labels, 1);
    toggleRow->addWidget(m_ranged, 0, Qt::AlignVCenter);
    m_ranged->setAccessibleName(QStringLiteral("Ranged Project"));
    onToggle(m_ranged, [this](bool on) {
        m_form.isRanged = on;
        sync();
    });
    content()->addWidget(toggle);
    // Creates the pickers, warning and swatches as well as the block, so it has to run before
    // anything calls sync() or refill().
    m_range = buildRangeBlock();
    content()->addWidget(m_range);
    content()->addStretch();

    onClick(m_save, [this] { save(); });
    addButton(m_save);
    // Only the edit drawer gets this button; in the add drawer m_delete stays null, which sync()
    // tests for.
    if (editing) {
        m_delete = new EntityButton(QStringLiteral("Delete Project"), theme::systemRed());
        onClick(m_delete, [this] { askDelete(); });
        markDestructive(m_delete);
        addButton(m_delete);
    }
    // Saving and deleting are disabled when a run starts and become available again when it ends.
    connect(m_action, &EntityAction::runningChanged, this, &ProjectFormDrawer::sync);
    // Comes last because it touches nearly every widget made above, including those of the range
    // block.
    refill();
}

QWidget *ProjectFormDrawer::buildRangeBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_start = new GlassDatePicker(m_form.startDate, theme::accent());
    m_start->setAccessibleName(QStringLiteral("Start Date"));
    m_end = new GlassDatePicker(m_form.endDate, theme::accent());
    m_end->setAccessibleName(QStringLiteral("End Date"));
    connect(m_start, &GlassDatePicker::selectedDateChanged, this, [this](const QDateTime &date) {
        m_form.startDate = date;
        sync();
    });
    connect(m_end, &GlassDatePicker::selectedDateChanged, this, [this](const QDateTime &date) {
        m_form.endDate = date;
        sync();
    });
    m_warning =
        new TextLabel(QStringLiteral("End date must be after start date"), theme::text::caption, theme::systemRed());

    auto *grid = new QWidget;
    auto *rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    const QList<PaletteColor> &light = projectColorsLight();
    QHBoxLayout *row = nullptr;
    for (int index = 0; index < light.size(); ++index) {
        // Five swatches to a row: indexes 0 and 5 each open a new one.
        if (index % 5 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(6);
            rows->addLayout(row);
        }
        auto *swatch = new ChoiceChip(ChoiceChip::Shape::swatch, QString(), colorNames.value(index),
                                      paletteColor(light.at(index)));
        // Both palettes are read at the same index, so projectColors() must hold at least as many
        // entries as the light list. A missing name merely becomes an empty string through
        // value().
        swatch->setColors(paletteColor(light.at(index)), paletteColor(projectColors().at(index)));
        onToggle(swatch, [this, index](bool) {
            m_form.selectedColorIndex = index;
            sync();
        });
        row->addWidget(swatch);
        // The stretch keeps swatches to the left. It follows the fifth of a row (index 4 or 9) and
        // also the last of a short row, such as index 6 of seven colours.
        if (index % 5 == 4 || index == light.size() - 1)
            row->addStretch();
        m_swatches.append(swatch);
    }

    column->addWidget(labelled(QStringLiteral("Start Date"), m_start));
    column->addWidget(labelled(QStringLiteral("End Date"), m_end));
    column->addWidget(m_warning);
    column->addWidget(labelled(QStringLiteral("Color"), grid));
    return block;
}

void ProjectFormDrawer::present(bool shown, const std::optional<Project> &project)
{
    // Called before the early return so that hiding is recorded too. Only the change from hidden
    // to shown refills the form; a later call while shown updates m_project but keeps what the
    // user has typed.
    const bool opening = markShown(shown);
    if (shown)
        m_project = project;
    if (!opening || (m_editing && !project))
        return;
    const QDateTime now = m_clock.now();
    m_form = m_editing ? ProjectForm::of(*project, now) : ProjectForm::fresh(now);
    refill();
}

QColor ProjectFormDrawer::formAccent() const
{
    // The chosen colour index stays in the form while the range is off, so switching it on again
    // brings the same colour back.
    if (!m_form.isRanged)
        return theme::accent();
    return paletteColor(projectColorLight(m_form.selectedColorIndex));
}

void ProjectFormDrawer::refill()
{
    m_name->setText(m_form.name);
    m_description->setText(m_form.description);
    // Setting text leaves the cursor at its end, which would scroll a long name; position 0 shows
    // its beginning.
    qobject_cast<QLineEdit *>(m_name->editor())->setCursorPosition(0);
    // Same instant, expressed in local time, so the picker works with the user's calendar day.
    m_start->setSelectedDate(m_form.startDate.toLocalTime());
    m_end->setSelectedDate(m_form.endDate.toLocalTime());
    sync();
}

// Leaves the text fields and date pickers alone, so it can run on every keystroke without moving
// the cursor or overwriting input.
void ProjectFormDrawer::sync()
{
    const QList<StatusLook> looks = statusLooks();
    for (int i = 0; i < m_statuses.size(); ++i)
        showChecked(m_statuses[i], looks[i].status == m_form.status);
    showChecked(m_ranged, m_form.isRanged);
    m_range->setVisible(m_form.isRanged);
    // An unranged form shows no warning, whatever dates it still holds.
    m_warning->setVisible(m_form.isRanged && m_form.endsBeforeStart());
    for (int i = 0; i < m_swatches.size(); ++i)
        showChecked(m_swatches[i], i == m_form.selectedColorIndex);
    m_save->setTint(formAccent());
    m_save->setEnabled(m_form.isFormValid() && !m_action->isRunning());
    if (m_delete)
        m_delete->setEnabled(!m_action->isRunning());
}

void ProjectFormDrawer::save()
{
    // Return in the name field gets here without the save button, so its disabled state does not
    // cover this path. An edit also needs the stored project for its id.
    if (!m_form.isFormValid() || (m_editing && !m_project))
        return;
    ProjectState &projects = m_projects;
    // The input and id are copied into the job, so later edits to the form do not change what is
    // sent.
    const ProjectInput input = m_form.toInput();
    if (m_editing) {
        const QString id = m_project->id;
        m_action->run([&projects, id, input] { return projects.updateProject(id, input); },
                      closeForThisShowing(m_host.close));
    } else {
        m_action->run([&projects, input] { return projects.createProject(input); }, closeForThisShowing(m_host.close));
    }
}

void ProjectFormDrawer::askDelete()
{
    if (!m_project || m_action->isRunning())
        return;
    // Id and name are fixed when the question is asked. If present() supplies another project
    // before the answer, the one named in the message is still the one deleted.
    const QString id = m_project->id;
    const QString message = QStringLiteral("Are you sure you want to delete \"") + m_project->name
        + QStringLiteral("\"? This action cannot be undone.");
    confirmDelete(QStringLiteral("Delete Project"), message, [this, id] {
        ProjectState &projects = m_projects;
        m_action->run([&projects, id] { return projects.deleteProject(id); }, closeForThisShowing(m_host.close));
    });
}

} // namespace wenu
