#pragma once

#include "support/Devstack.h"

namespace wenu::bench {

constexpr int taskCount = 10'000;

// Gives the user count open tasks without a day (so all are listed today),
// every other one with a description.
inline void addTasks(const Devstack &dev, const Devstack::User &user, int count = taskCount)
{
    dev.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name, description, priority, sort_index) "
                           "SELECT ?::uuid, 'task', 'Task ' || g || ' of the quarterly plan', "
                           "       CASE WHEN g % 2 = 0 THEN 'Details of task ' || g END, 1 + g % 3, g "
                           "FROM generate_series(1, ?::int) g"),
            {user.id, count});
}

} // namespace wenu::bench
