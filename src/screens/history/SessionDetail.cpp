/*
 * Holds one session and the state of its page, and announces a change through changed() so that a
 * view can read everything back. show() brings the record in, and the getters derive names,
 * figures and timeline events from it on request. A rename runs between m_nameDraft, the text on
 * show, and m_savedName, the last text known to be stored. Renaming and deleting run as coroutines
 * that outlast the call, so they hold the object by QPointer and test it after the wait.
 */
#include "screens/history/SessionDetail.h"

#include "panel/format/DurationText.h"
#include "screens/history/HistoryText.h"
#include "screens/history/PastSessionTimeline.h"
#include "screens/history/SessionHistorySource.h"

#include <QPointer>

namespace wenu {

namespace {

// Typed text loses spaces and tabs at both ends; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    // The second loop stops at start, so text made of blanks alone gives length 0. For " \tab "
    // start is 2 and end is 4, which leaves "ab".
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

SessionDetail::SessionDetail(SessionHistorySource &source, std::function<void()> onClose, Clock &clock,
                             const QTimeZone &zone, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_onClose(std::move(onClose))
    , m_clock(clock)
    , m_zone(zone)
{ }

void SessionDetail::show(const WorkSessionWithDetails &session)
{
    // Compared before m_session is overwritten. A newer record of the same session keeps the
    // draft, the error and a running save as they are.
    const bool another = !m_session || m_session->id != session.id;
    m_session = session;
    if (another) {
        m_nameDraft = session.base.name.value_or(QString());
        m_savedName = m_nameDraft;
        m_nameError.clear();
        m_isEditingName = false;
        m_isSaving = false;
        // Makes the answer to a rename of the previous session stale, so it can't touch this one's
        // name.
        ++m_saves;
    }
    // changed() goes first, so that views have taken in the new session by the time
    // sessionReplaced() is heard.
    Q_EMIT changed();
    if (another)
        Q_EMIT sessionReplaced();
}

QString SessionDetail::displayedName() const
{
    // An empty draft stays empty while editing; the default name would otherwise stand in for text
    // the user has just cleared.
    if (m_isEditingName || !m_nameDraft.isEmpty() || !m_session)
        return m_nameDraft;
    return defaultSessionName(m_session->base.startTime, m_zone);
}

void SessionDetail::beginEditing()
{
    if (m_isEditingName)
        return;
    m_isEditingName = true;
    m_nameError.clear();
    Q_EMIT changed();
}

void SessionDetail::setNameDraft(const QString &text)
{
    if (text == m_nameDraft)
        return;
    m_nameDraft = text;
    Q_EMIT changed();
}

void SessionDetail::cancelEditing()
{
    m_nameDraft = m_savedName;
    m_isEditingName = false;
    m_nameError.clear();
    Q_EMIT changed();
}

void SessionDetail::saveName()
{
    if (!m_session)
        return;
    const QString name = trimmedOfBlanks(m_nameDraft);
    // Editing ends before the check, so a refused name also returns to the viewing row, with the
    // error beside it.
    m_isEditingName = false;
    if (name.isEmpty()) {
        // An empty name would only look saved: the store keeps the old one.
        m_nameDraft = m_savedName;
        m_nameError = QStringLiteral("A session name can't be empty.");
        Q_EMIT changed();
        return;
    }
    m_nameDraft = name;
    m_nameError.clear();
    // The trimmed draft is shown at once, while m_savedName keeps the old name until the store
    // agrees.
    m_isSaving = true;
    const quint64 save = ++m_saves;
    Q_EMIT changed();
    // The lambda captures nothing: its arguments are copied into the coroutine and outlive this
    // call, except source, which is held by reference.
    [](QPointer<SessionDetail> self, SessionHistorySource &source, QString id, QString name,
       quint64 save) -> QCoro::Task<> {
        const WriteResult<> stored = co_await source.renameSession(id, name);
        // If save 4 is waiting when save 5 starts, the answer to 4 finds m_saves at 5 and stops
        // here. The null test must come first.
        if (!self || save != self->m_saves)
            co_return;
        self->m_isSaving = false;
        // After a failure, a draft the user has begun to edit again is left alone.
        if (stored) {
            self->m_savedName = name;
        } else if (!self->m_isEditingName) {
            // The state has shown why; the row shows the name that is stored.
            self->m_nameDraft = self->m_savedName;
        }
        Q_EMIT self->changed();
    }(QPointer(this), m_source, m_session->id, name, save);
}

qint64 SessionDetail::durationSeconds() const
{
    return m_session ? m_session->base.durationSeconds.value_or(0) : 0;
}

SessionFigures SessionDetail::figures(const QLocale &locale) const
{
    if (!m_session)
        return {};
    const WorkSession &base = m_session->base;
    SessionFigures figures;
    figures.duration = formatElapsedClock(base.durationSeconds.value_or(0));
    figures.startedAt = clockTimeText(base.startTime, m_zone, locale);
    // A session without an end time is shown as ending now.
    figures.endedAt = clockTimeText(base.endTime.value_or(m_clock.now()), m_zone, locale);
    figures.tasks = m_session->tasksCompletedCount;
    figures.distractions = m_session->distractionsCount;
    figures.milestones = m_session->notificationsCount;
    // Less than a second lost leaves timeLost at its default.
    if (const qint64 lost = timeLostSeconds(*m_session); lost >= 1)
        figures.timeLost = formatCompactDurationWithUnits(lost, QStringLiteral("h lost"), QStringLiteral("m lost"),
                                                          QStringLiteral("s lost"));
    return figures;
}

QList<TimelineEvent> SessionDetail::events() const
{
    return m_session ? buildPastSessionEvents(*m_session) : QList<TimelineEvent>{};
}

void SessionDetail::close()
{
    if (m_onClose)
        m_onClose();
}

void SessionDetail::deleteSession()
{
    // The flag stays set until the store answers, so a second press in between starts no second
    // deletion.
    if (!m_session || m_isDeleting)
        return;
    m_isDeleting = true;
    Q_EMIT changed();
    [](QPointer<SessionDetail> self, SessionHistorySource &source, QString id) -> QCoro::Task<> {
        // The drawer closes either way: a refusal is in the alert and the session stays listed.
        (void)co_await source.deleteSession(id);
        if (!self)
            co_return;
        self->m_isDeleting = false;
        Q_EMIT self->changed();
        if (self->m_onClose)
            self->m_onClose();
    }(QPointer(this), m_source, m_session->id);
}

} // namespace wenu
