/*
 * Exercises registering, posting to and removing observers by notification name, with most weight
 * on lifetimes and on changes made while a post is running. Callbacks record into local lists or
 * counters that are checked right after post returns, so the tests depend on delivery being
 * synchronous. Apart from the check of the shared default instance, each test builds its own
 * centre and no registration carries over.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace wenu;

namespace {

const QString itemsChanged = QStringLiteral("realtimeItemsDidChange");
const QString notesChanged = QStringLiteral("realtimeNotesDidChange");

TEST(NotificationCenter, DeliversByNameWithTheUserInfoInTheOrderObserversWereAdded)
{
    NotificationCenter center;
    QStringList calls;
    center.addObserver(itemsChanged, nullptr, [&](const NotificationCenter::Notification &n) {
        calls << QStringLiteral("first:") + n.name + QLatin1Char(':')
                + n.userInfo.value(QStringLiteral("table")).toString();
    });
    center.addObserver(notesChanged, nullptr,
                       [&](const NotificationCenter::Notification &) { calls << QStringLiteral("notes"); });
    center.addObserver(itemsChanged, nullptr,
                       [&](const NotificationCenter::Notification &) { calls << QStringLiteral("second"); });

    center.post(itemsChanged, {{QStringLiteral("table"), QStringLiteral("items")}});
    // A name without observers is accepted and adds nothing to the calls.
    center.post(QStringLiteral("unobserved"));

    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:realtimeItemsDidChange:items"), QStringLiteral("second")}));
}

TEST(NotificationCenter, RemovedObserversAreNotCalled)
{
    NotificationCenter center;
    int calls = 0;
    const auto token = center.addObserver(itemsChanged, nullptr, [&](const auto &) { ++calls; });
    center.post(itemsChanged);
    center.removeObserver(token);
    center.removeObserver(token); // twice is harmless
    // Stands for a token that belongs to no observer, which must be ignored as well.
    center.removeObserver(12345);
    center.post(itemsChanged);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(itemsChanged), 0);
}

TEST(NotificationCenter, ObserversEndWithTheirContext)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(itemsChanged, context.get(), [&](const auto &) { ++calls; });
    center.post(itemsChanged);
    context.reset();
    // Checked before the next post, so the registration has to go when the context dies, not when
    // delivery comes across it.
    EXPECT_EQ(center.observerCount(itemsChanged), 0);
    center.post(itemsChanged);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ContextOutlivingTheCentreIsHarmless)
{
    // Declared outside the block so that it outlives the centre, the reverse of the previous test.
    // There is nothing to compare; the test passes if the late destruction does no harm.
    QObject context;
    {
        NotificationCenter center;
        center.addObserver(itemsChanged, &context, [](const auto &) {});
    }
    // Destroying the context now must not reach the destroyed centre.
}

// Observers change the registrations while a post runs.
TEST(NotificationCenter, ChangesDuringAPostTakeEffectSafely)
{
    NotificationCenter center;
    QStringList calls;
    // Declared ahead of the first observer, which captures it by reference, and filled in once the
    // second is registered. By the time a post runs it holds the real token.
    NotificationCenter::ObserverToken second = 0;
    auto thirdContext = std::make_unique<QObject>();
    center.addObserver(itemsChanged, nullptr, [&](const auto &) {
        calls << QStringLiteral("first");
        center.removeObserver(second);
        thirdContext.reset();
        // An observer added during a post waits for the next one. Each run of "first" adds
        // another, so the second post calls the one from the first post but not the one it has
        // just added.
        center.addObserver(itemsChanged, nullptr, [&](const auto &) { calls << QStringLiteral("added"); });
    });
    second = center.addObserver(itemsChanged, nullptr, [&](const auto &) { calls << QStringLiteral("second"); });
    center.addObserver(itemsChanged, thirdContext.get(), [&](const auto &) { calls << QStringLiteral("third"); });
    NotificationCenter::ObserverToken selfRemoving = 0;
    selfRemoving = center.addObserver(itemsChanged, nullptr, [&](const auto &) {
        calls << QStringLiteral("self");
        // Removes the registration whose callback is still running.
        center.removeObserver(selfRemoving);
        center.post(notesChanged); // nested posts run at once
    });
    center.addObserver(notesChanged, nullptr, [&](const auto &) { calls << QStringLiteral("nested"); });

    center.post(itemsChanged);
    // "second" and "third" were registered when the post began, but "first" removes one and
    // destroys the other's context before their turn, so neither is called.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("self"), QStringLiteral("nested")}));

    calls.clear();
    // "self" is gone by now, and with it the nested post that produced "nested".
    center.post(itemsChanged);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("added")}));
}

TEST(NotificationCenter, DefaultCentreIsOneInstance)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

} // namespace
