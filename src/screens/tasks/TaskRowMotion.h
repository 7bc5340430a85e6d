#pragma once

#include "base/Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

namespace wenu {

class AnimatedValue;

// The completion animation of the task rows: a row that becomes done has its
// name struck through, then fades out; a row that turns open again shows at
// once. A row that appears shows struck when done, never faded. Only rows that
// animate hold animation objects, so a list of thousands costs a table entry
// per row.
class TaskRowMotion : public QObject
{
    Q_OBJECT

public:
    explicit TaskRowMotion(Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~TaskRowMotion() override;

    // The rows now listed, each with whether it is done. Rows no longer listed
    // are forgotten, so one that comes back appears afresh.
    void sync(const QList<std::pair<QString, bool>> &rows);

    // 0 to 1, how much of the name is struck through.
    qreal strikeProgress(const QString &id) const;
    // 1 while shown, 0 once faded out.
    qreal opacity(const QString &id) const;

Q_SIGNALS:
    void rowChanged(const QString &id);

private:
    struct Row
    {
        bool done = false;
        AnimatedValue *strike = nullptr;
        AnimatedValue *fade = nullptr;
        Clock::TimerPtr fadeTimer;
    };

    void completionChanged(const QString &id, Row &row);
    AnimatedValue *animated(const QString &id, qreal initial);
    static void release(Row &row);

    Clock &m_clock;
    QHash<QString, Row> m_rows;
};

} // namespace wenu
