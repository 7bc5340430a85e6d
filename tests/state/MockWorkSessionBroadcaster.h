/*
 * A gmock broadcaster whose constructor gives each operation a default action returning a finished
 * task, so that a test only states the broadcasts it cares about.
 */
#pragma once

#include "backend/api/WorkSessionBroadcaster.h"

#include <gmock/gmock.h>

// Session broadcasts as expectations; each call finishes at once.
class MockWorkSessionBroadcaster : public wenu::WorkSessionBroadcaster
{
public:
    // ON_CALL says what a call returns without expecting one; an EXPECT_CALL that names no action
    // falls back on it.
    MockWorkSessionBroadcaster()
    {
        using ::testing::_;
        ON_CALL(*this, broadcastWorkSessionStart(_, _, _)).WillByDefault([](auto &&...) { return done(); });
        ON_CALL(*this, broadcastWorkSessionEnd(_)).WillByDefault([](auto &&...) { return done(); });
        ON_CALL(*this, broadcastTaskCompleted(_, _, _, _, _)).WillByDefault([](auto &&...) { return done(); });
    }

    MOCK_METHOD(QCoro::Task<>, broadcastWorkSessionStart, (QString, bool, std::optional<qint64>), (override));
    MOCK_METHOD(QCoro::Task<>, broadcastWorkSessionEnd, (QString), (override));
    MOCK_METHOD(QCoro::Task<>, broadcastTaskCompleted, (QString, QString, QString, QString, qint64), (override));

private:
    static QCoro::Task<> done() { co_return; }
};
