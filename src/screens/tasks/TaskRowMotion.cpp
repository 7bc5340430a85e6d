/*
 * Holds a strike value and a fade value for the rows whose done state changed while the list kept
 * the same ids in the same order. An unchanged id list leads through syncSameRows to
 * completionChanged, which starts or resets the animation; a changed list only drops entries. The
 * two readers fall back to resting values for a row without an entry, and rowChanged tells which
 * row looks different.
 */
#include "screens/tasks/TaskRowMotion.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Motion.h"

namespace wenu {

TaskRowMotion::TaskRowMotion(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

TaskRowMotion::~TaskRowMotion()
{
    for (Row &row : m_animated)
        release(row);
}

void TaskRowMotion::release(Row &row)
{
    // The timer's callback holds a bare pointer to the fade, so it is cancelled before the fade is
    // deleted.
    if (row.fadeTimer)
        row.fadeTimer->cancel();
    delete row.strike;
    delete row.fade;
    row = Row{nullptr, nullptr, {}};
}

AnimatedValue *TaskRowMotion::animated(const QString &id, qreal initial)
{
    auto *value = new AnimatedValue(nullptr, initial);
    value->setParent(this);
    connect(value, &AnimatedValue::valueChanged, this, [this, id] { Q_EMIT rowChanged(id); });
    return value;
}

void TaskRowMotion::syncSameRows(const QList<bool> &done)
{
    for (qsizetype row = 0; row < done.size() && row < m_done.size(); ++row) {
        if (done.at(row) != m_done.at(row))
            completionChanged(m_ids.at(row), done.at(row));
    }
    m_done = done;
}

void TaskRowMotion::sync(const QList<QString> &ids, const QList<bool> &done)
{
    if (ids == m_ids) {
        syncSameRows(done);
        return;
    }
    // Only the few animated rows are looked for in the new list; one gone, or
    // open now, rests.
    for (auto it = m_animated.begin(); it != m_animated.end();) {
        const qsizetype row = ids.indexOf(it.key());
        // Needs done to be as long as ids. A row still listed and done keeps its entry, so a mere
        // reordering does not cut its animation short.
        if (row >= 0 && done.at(row)) {
            ++it;
            continue;
        }
        release(*it);
        it = m_animated.erase(it);
    }
    m_ids = ids;
    m_done = done;
}

void TaskRowMotion::completionChanged(const QString &id, bool done)
{
    Row &row = m_animated[id];
    if (row.fadeTimer)
        row.fadeTimer->cancel();
    // A new strike starts at the end the row is leaving: 0 when it becomes done, 1 when it opens
    // again. An existing one is reused.
    if (!row.strike)
        row.strike = animated(id, done ? 0 : 1);
    if (!row.fade)
        row.fade = animated(id, 1);
    if (!done) {
        // Back to open: shown at once, and a fade still waiting never starts.
        row.strike->setValue(0);
        row.fade->setValue(1);
        Q_EMIT rowChanged(id);
        return;
    }
    row.strike->animateTo(1, theme::motion::taskStrike);
    AnimatedValue *fade = row.fade;
    row.fadeTimer = m_clock.singleShot(theme::motion::taskFadeDelay, fade,
                                       [fade] { fade->animateTo(0, theme::motion::taskMarkFade); });
}

qreal TaskRowMotion::strikeProgress(const QString &id, bool done) const
{
    const auto found = m_animated.constFind(id);
    if (found == m_animated.cend() || !found->strike)
        return done ? 1 : 0;
    return found->strike->value();
}

qreal TaskRowMotion::opacity(const QString &id) const
{
    const auto found = m_animated.constFind(id);
    if (found == m_animated.cend() || !found->fade)
        return 1;
    return found->fade->value();
}

} // namespace wenu
