/*
 * Gives each action a callable default, so calling one before it is replaced does not throw.
 */
#include "panel/content/PanelViewModel.h"

namespace wenu {

PanelViewModel::PanelViewModel(QObject *parent)
    : QObject(parent)
{
    toggleSection = [this](CollapsibleSection section) {
        // Work on a copy: editing the member itself would make the setter see no difference and
        // skip changed().
        QSet<CollapsibleSection> sections = m_expandedSections;
        if (!sections.remove(section))
            sections.insert(section);
        setExpandedSections(sections);
    };
    reorderTasks = [](QString, int) -> QCoro::Task<> { co_return; };
    openProjectAdd = [] {};
}

} // namespace wenu
