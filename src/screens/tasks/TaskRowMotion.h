#pragma once

#include "base/Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace wenu {

class AnimatedValue;

// The completion animation of the task rows: a row that becomes done has its
// name struck through, then fades out; a row that turns open again shows at
// once. A row that appears shows struck when done, never faded. Changes are
// found by comparing each row with the one before it in the same place, so a
// list of thousands costs a pass over it; only animated rows hold animation
// objects.
class TaskRowMotion : public QObject
{
    Q_OBJECT

public:
    explicit TaskRowMotion(Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~TaskRowMotion() override;

    // The rows now listed, in order, and whether each is done. A row done
    // anew animates only when the same rows are listed as before; any other
    // change of the list shows every row as it is, and forgets the rows gone.
    void sync(const QList<QString> &ids, const QList<bool> &done);
    // The same rows as before, in the same order.
    void syncSameRows(const QList<bool> &done);

    // 0 to 1, how much of the name is struck through.
    qreal strikeProgress(const QString &id, bool done) const;
    // 1 while shown, 0 once faded out.
    qreal opacity(const QString &id) const;

Q_SIGNALS:
    void rowChanged(const QString &id);

private:
    struct Row
    {
        AnimatedValue *strike = nullptr;
        AnimatedValue *fade = nullptr;
        Clock::TimerPtr fadeTimer;
    };

    void completionChanged(const QString &id, bool done);
    AnimatedValue *animated(const QString &id, qreal initial);
    static void release(Row &row);

    Clock &m_clock;
    QList<QString> m_ids;
    QList<bool> m_done;
    QHash<QString, Row> m_animated;
};

} // namespace wenu
