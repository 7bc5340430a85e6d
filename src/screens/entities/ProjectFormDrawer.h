#pragma once

#include "model/ProjectPalette.h"
#include "panel/controls/TextLabel.h"
#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntityForms.h"

#include <optional>

namespace wenu {

class ChoiceChip;
class Clock;
class EntityAction;
class EntityButton;
class GlassDatePicker;
class GlassTextField;
class PillSwitch;
class ProjectState;

// A palette entry as a colour to paint with.
QColor paletteColor(const PaletteColor &entry);
// A status's colour: the accent while active, orange while paused, green once done.
QColor projectStatusColor(ProjectStatus status);

// The project add drawer ("New Project") and edit drawer ("Edit Project"):
// one project form of name, status (edit only), description and an optional
// date range with its colour. Each showing starts fresh (add) or from the
// stored project (edit).
class ProjectFormDrawer : public EntityDrawer
{
    Q_OBJECT

public:
    struct Host
    {
        std::function<void()> close;
        // The edit drawer's "Back": the project's detail drawer again.
        std::function<void()> back;
    };

    ProjectFormDrawer(ProjectState &projects, bool editing, Host host, Clock &clock, QWidget *parent = nullptr);

    void present(bool shown, const std::optional<Project> &project);

    const ProjectForm &form() const { return m_form; }
    // The colour of the form: the chosen palette colour while ranged, else the accent.
    QColor formAccent() const;
    GlassTextField *nameField() const { return m_name; }
    GlassTextField *descriptionField() const { return m_description; }
    const QList<ChoiceChip *> &statusChips() const { return m_statuses; }
    PillSwitch *rangedSwitch() const { return m_ranged; }
    QWidget *rangeBlock() const { return m_range; }
    GlassDatePicker *startPicker() const { return m_start; }
    GlassDatePicker *endPicker() const { return m_end; }
    QLabel *rangeWarning() const { return m_warning; }
    const QList<ChoiceChip *> &swatches() const { return m_swatches; }
    EntityButton *saveButton() const { return m_save; }
    EntityButton *deleteButton() const { return m_delete; }

private:
    QWidget *buildRangeBlock();
    void refill();
    void sync();
    void save();
    void askDelete();

    ProjectState &m_projects;
    bool m_editing;
    Host m_host;
    Clock &m_clock;
    ProjectForm m_form;
    std::optional<Project> m_project;
    EntityAction *m_action;
    GlassTextField *m_name;
    GlassTextField *m_description;
    QList<ChoiceChip *> m_statuses;
    PillSwitch *m_ranged;
    QWidget *m_range;
    GlassDatePicker *m_start;
    GlassDatePicker *m_end;
    TextLabel *m_warning;
    QList<ChoiceChip *> m_swatches;
    EntityButton *m_save;
    EntityButton *m_delete = nullptr;
};

} // namespace wenu
