/*
 * Turns an approved-shape plan into database rows and answers with a one-line confirmation or an
 * error text. carryOut runs one callback through the caller's context and gives it a Writer, which
 * every insert goes through and which holds the error text and the day ids already found. The
 * callback reports success only if that error text is still empty, so the reply it has composed
 * counts for nothing after a recorded failure. Parents are written before their children: a
 * calendar day before the task or note on it, a project before its tasks.
 */
#include "devstack/assistant/AssistantActions.h"

#include "devstack/core/DevContext.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace wenu::devstack {

namespace {

// A null that still carries the string type, so it binds as a text NULL; the uuid columns cast it
// in their SQL.
const QVariant nullText = QVariant(QMetaType(QMetaType::QString));

// An absent key, a JSON null and a number all become NULL, while an empty string stays an empty
// text.
QVariant textOrNull(const QJsonValue &value)
{
    return value.isString() ? QVariant(value.toString()) : nullText;
}

// The items table keeps priority on the program's integer scale.
int priorityScore(const QString &priority)
{
    // Case is ignored: "High" gives 8 and "LOW" gives 3, while "medium", an unknown word or a
    // missing priority gives 5.
    const QString p = priority.toLower();
    if (p == QLatin1String("high"))
        return 8;
    if (p == QLatin1String("low"))
        return 3;
    return 5;
}

// One transaction's writes; the first failure is kept and stops the rest.
class Writer
{
public:
    Writer(QSqlDatabase &db, QString userId)
        : m_db(db)
        , m_userId(std::move(userId))
    { }

    // Empty until a write fails; carryOut takes emptiness as success.
    QString error() const { return m_error; }

    // The SQL must return the id as its first column, as the inserts do with RETURNING. Values
    // bind by position, so their order must match the question marks.
    std::optional<QString> insertReturningId(const QString &sql, const QVariantList &values)
    {
        QSqlQuery query(m_db);
        if (!query.prepare(sql)) {
            m_error = query.lastError().text();
            return std::nullopt;
        }
        for (const QVariant &value : values)
            query.addBindValue(value);
        // A query starts before its first row, so next() has to step onto it before the id can be
        // read.
        if (!query.exec() || !query.next()) {
            m_error = query.lastError().text();
            return std::nullopt;
        }
        return query.value(0).toString();
    }

    // The user's calendar_days row of a date: reused when it exists, created otherwise.
    std::optional<QString> calendarDay(const QString &date)
    {
        // Several tasks on one date cost a single query; later ones take the id from the map.
        if (const auto it = m_days.constFind(date); it != m_days.constEnd())
            return *it;
        const QVariantList values{m_userId, date};
        // The final SELECT does not see the row the CTE has just inserted, so a new day comes from
        // the first branch and an existing one from the second. Each branch needs the user and the
        // date, hence the same pair bound twice.
        auto id = insertReturningId(
            QStringLiteral("WITH inserted AS ("
                           " INSERT INTO public.calendar_days (user_id, date) VALUES (CAST(? AS uuid), CAST(? AS date))"
                           " ON CONFLICT (user_id, date) DO NOTHING RETURNING id)"
                           " SELECT id FROM inserted"
                           " UNION ALL SELECT id FROM public.calendar_days WHERE user_id = CAST(? AS uuid) AND date = "
                           "CAST(? AS date)"
                           " LIMIT 1"),
            values + values);
        if (id)
            m_days.insert(date, *id);
        return id;
    }

    // False means the error is already recorded and the caller must stop. A task without a date
    // string gets no calendar day, and minutes that are not a number are stored as NULL.
    bool insertTask(const QJsonObject &item, const QVariant &projectId)
    {
        QVariant dayId = nullText;
        if (item.value(QLatin1String("date")).isString()) {
            const auto id = calendarDay(item.value(QLatin1String("date")).toString());
            if (!id)
                return false;
            dayId = *id;
        }
        const QJsonValue minutes = item.value(QLatin1String("expected_minutes"));
        return insertReturningId(
                   QStringLiteral(
                       "INSERT INTO public.items (user_id, type, name, description, complete, priority,"
                       " calendar_day_id, project_id, expected_time, recurring)"
                       " VALUES (CAST(? AS uuid), 'task', ?, ?, false, ?, CAST(? AS uuid), CAST(? AS uuid), ?, false)"
                       " RETURNING id"),
                   {m_userId, item.value(QLatin1String("name")).toString(),
                    textOrNull(item.value(QLatin1String("description"))),
                    priorityScore(item.value(QLatin1String("priority")).toString()), dayId, projectId,
                    minutes.isDouble() ? QVariant(minutes.toInteger()) : QVariant(QMetaType(QMetaType::LongLong))})
            .has_value();
    }

    const QString &userId() const { return m_userId; }

private:
    QSqlDatabase &m_db;
    QString m_userId;
    QString m_error;
    // Date text to row id, kept only for the Writer's lifetime, which is one carryOut call.
    QHash<QString, QString> m_days;
};

// 1 gives "1 task"; 0 and 4 give "0 tasks" and "4 tasks".
QString countText(qsizetype count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? singular : plural);
}

} // namespace

AssistantActions::AssistantActions(DevContext &context)
    : m_context(context)
{ }

// Returns the reply, or nullopt on failure. The error pointer may be null and is written only on
// failure.
std::optional<QString> AssistantActions::carryOut(const Caller &caller, const AssistantPlan &plan, QString *error) const
{
    QString reply;
    // Both texts live outside the callback because it can return only a bool.
    QString failure;
    const bool ok = m_context.asCaller(caller, [&](QSqlDatabase &db) {
        Writer writer(db, caller.userId);
        const QList<QJsonObject> items = plan.allItems();
        switch (plan.kind) {
        case AssistantPlan::Kind::tasks:
            for (const QJsonObject &item : items) {
                const QJsonValue projectId = item.value(QLatin1String("project_id"));
                // Leaves the loop only: the reply is still composed below, then dropped because
                // the writer holds an error.
                if (!writer.insertTask(item, textOrNull(projectId)))
                    break;
            }
            reply = QStringLiteral("✓ Created %1 task(s).").arg(items.size());
            break;
        case AssistantPlan::Kind::project: {
            const auto projectId = writer.insertReturningId(
                QStringLiteral(
                    "INSERT INTO public.projects (user_id, name, description, status, progress, goal, timeline)"
                    " VALUES (CAST(? AS uuid), ?, ?, 'active', 0, ?, ?) RETURNING id"),
                {writer.userId(), plan.projectName, plan.projectDescription, plan.projectGoal, plan.projectTimeline});
            // Without a project id there is nothing to attach tasks to, so this leaves the whole
            // switch.
            if (!projectId)
                break;
            for (const QJsonObject &item : items) {
                // The new project's id is used for every task, whatever project_id the item itself
                // carries.
                if (!writer.insertTask(item, *projectId))
                    break;
            }
            // Passing all three texts in one arg() call keeps a "%2" inside the project name from
            // being taken as a placeholder. Milestones are counted from the previews, tasks from
            // the items.
            reply = QStringLiteral("✓ Created project '%1' with %2 and %3.")
                        .arg(plan.projectName, countText(plan.previews.size(), "milestone", "milestones"),
                             countText(items.size(), "task", "tasks"));
            break;
        }
        case AssistantPlan::Kind::habit: {
            const QJsonObject habit = items.value(0);
            const qint64 perWeek = habit.value(QLatin1String("target_per_week")).toInteger();
            writer.insertReturningId(
                QStringLiteral("INSERT INTO public.habit_definitions (user_id, name, description, target_per_week)"
                               " VALUES (CAST(? AS uuid), ?, ?, ?) RETURNING id"),
                {writer.userId(), habit.value(QLatin1String("name")).toString(),
                 textOrNull(habit.value(QLatin1String("description"))), perWeek});
            reply = QStringLiteral("✓ Created habit: %1 (%2x per week).")
                        .arg(habit.value(QLatin1String("name")).toString())
                        .arg(perWeek);
            break;
        }
        case AssistantPlan::Kind::note: {
            const QJsonObject note = items.value(0);
            // The name stands in when the title is missing or not a string; an empty title is
            // kept.
            const QString title =
                note.value(QLatin1String("title")).toString(note.value(QLatin1String("name")).toString());
            // A note is filed under today in the process's local time zone.
            const auto dayId = writer.calendarDay(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            if (!dayId)
                break;
            writer.insertReturningId(QStringLiteral("INSERT INTO public.notes (user_id, title, body, calendar_day_id)"
                                                    " VALUES (CAST(? AS uuid), ?, ?, CAST(? AS uuid)) RETURNING id"),
                                     {writer.userId(), title, note.value(QLatin1String("body")).toString(), *dayId});
            reply = QStringLiteral("✓ Note saved: %1").arg(title);
            break;
        }
        }
        // Copied out here because the writer ends with the callback.
        failure = writer.error();
        return failure.isEmpty();
    });
    if (!ok) {
        // An empty failure here means the writes recorded no error but asCaller still returned
        // false, so a general text is given.
        if (error)
            *error = failure.isEmpty() ? QStringLiteral("the database refused the change") : failure;
        return std::nullopt;
    }
    return reply;
}

} // namespace wenu::devstack
