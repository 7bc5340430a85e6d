/*
 * Gathers a session's figures from its source for display, and stores or drops the session's name.
 * Nothing is cached: each call reads the source as it is then.
 */
#include "screens/worksession/SessionSummary.h"

#include "model/InputText.h"
#include "panel/format/DurationText.h"
#include "screens/worksession/SessionSource.h"
#include "screens/worksession/SessionTexts.h"

namespace wenu {

SessionFigures summaryFigures(const SessionSource &source, const QDateTime &now, const QLocale &locale)
{
    const std::optional<WorkSession> session = source.activeWorkSession();
    const QList<WorkSessionDistraction> distractions = source.distractions();
    const qint64 lost = secondsLostTo(distractions);
    SessionFigures figures;
    figures.duration = formatElapsedClock(source.elapsed());
    figures.startedAt = clockTimeText(session ? session->startTime : now, locale);
    figures.endedAt = clockTimeText(session && session->endTime ? *session->endTime : now, locale);
    figures.tasks = source.completedTasks().size();
    figures.distractions = distractions.size();
    figures.milestones = source.notifications().size();
    figures.timeLost = timeLostText(lost);
    return figures;
}

SessionNameCommits::SessionNameCommits(SessionSource &source)
    : m_source(source)
{ }

void SessionNameCommits::commit()
{
    // saveSessionName() takes no name, so the trimmed one has to be in the source before it is
    // called.
    const QString name = trimmedOfBlanks(m_source.workSessionName());
    if (name != m_source.workSessionName())
        m_source.setWorkSessionName(name);
    // The task is not awaited: commit() returns without waiting for the save to finish.
    m_source.saveSessionName();
}

void SessionNameCommits::goBack(const std::function<void()> &onBack)
{
    // The reset comes first, so onBack already finds the session cleared. An empty onBack is
    // allowed.
    m_source.resetWorkSessionState();
    if (onBack)
        onBack();
}

} // namespace wenu
