/*
 * Checks that a Devstack starts with an empty request log and that a created user comes with a
 * profile row.
 */
#include "Devstack.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(DevstackSmoke, StartsCreatesUserAndReadsLog)
{
    Devstack devstack;
    const auto user = devstack.createUser(QStringLiteral("a@example.com"));
    EXPECT_FALSE(user.id.isEmpty());
    const auto rows = devstack.sql(QStringLiteral("SELECT count(*) AS n FROM public.profiles WHERE user_id = ?::uuid"), {user.id});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("n")).toInt(), 1);
    const auto log = devstack.requestLog();
    // Only createUser() went over HTTP; the query through sql() must leave no entry in the log.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("path")).toString(), QStringLiteral("/auth/v1/admin/users"));
}

TEST(DevstackSmoke, SecondInstance)
{
    Devstack devstack;
    EXPECT_TRUE(devstack.requestLog().isEmpty());
}
