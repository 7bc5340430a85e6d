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
    for (Row &row : m_rows)
        release(row);
}

void TaskRowMotion::release(Row &row)
{
    if (row.fadeTimer)
        row.fadeTimer->cancel();
    delete row.strike;
    delete row.fade;
    row = Row{row.done, nullptr, nullptr, {}};
}

AnimatedValue *TaskRowMotion::animated(const QString &id, qreal initial)
{
    auto *value = new AnimatedValue(nullptr, initial);
    value->setParent(this);
    connect(value, &AnimatedValue::valueChanged, this, [this, id] { Q_EMIT rowChanged(id); });
    return value;
}

void TaskRowMotion::sync(const QList<std::pair<QString, bool>> &rows)
{
    QHash<QString, Row> next;
    next.reserve(rows.size());
    for (const auto &[id, done] : rows) {
        auto found = m_rows.find(id);
        if (found == m_rows.end()) {
            next.insert(id, Row{done, nullptr, nullptr, {}});
            continue;
        }
        Row row = std::exchange(*found, Row{});
        m_rows.erase(found);
        if (row.done != done) {
            row.done = done;
            completionChanged(id, row);
        }
        next.insert(id, row);
    }
    for (Row &gone : m_rows)
        release(gone);
    m_rows = std::move(next);
}

void TaskRowMotion::completionChanged(const QString &id, Row &row)
{
    if (row.fadeTimer)
        row.fadeTimer->cancel();
    if (!row.strike)
        row.strike = animated(id, row.done ? 0 : 1);
    if (!row.fade)
        row.fade = animated(id, 1);
    if (!row.done) {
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

qreal TaskRowMotion::strikeProgress(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    if (found == m_rows.cend())
        return 0;
    return found->strike ? found->strike->value() : (found->done ? 1 : 0);
}

qreal TaskRowMotion::opacity(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    if (found == m_rows.cend() || !found->fade)
        return 1;
    return found->fade->value();
}

} // namespace wenu
