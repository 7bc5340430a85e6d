#include "backend/auth/KeychainSessionStore.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>

using namespace wenu;

// These run under a private session bus with gnome-keyring (see with-keyring.sh).
namespace {

const QString service = QStringLiteral("com.wenu.desktop.auth");

// How many Secret Service items hold the key, as seen from outside the store.
int itemsFor(const QString &key)
{
    QProcess search;
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service,
                  QStringLiteral("user"), key});
    search.waitForFinished();
    const QString listing = QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError());
    return listing.count(QLatin1String("\nlabel = ")) + (listing.startsWith(QLatin1String("label = ")) ? 1 : 0);
}

class KeychainSessionStoreTest : public testing::Test
{
protected:
    KeychainSessionStore store;

    std::optional<QByteArray> retrieve(const QString &key)
    {
        const auto result = awaitTask(store.retrieve(key));
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
        return result.ok() ? result.value() : std::nullopt;
    }
    void expectStored(const QString &key, const QByteArray &value)
    {
        const auto result = awaitTask(store.store(key, value));
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
    }
};

TEST_F(KeychainSessionStoreTest, StoresUnderTheProgramsServiceAndReadsBack)
{
    EXPECT_EQ(store.service(), service);
    const QByteArray session = R"({"access_token":"a","refresh_token":"r","user":{"id":"1"}})";
    expectStored(QStringLiteral("session"), session);
    EXPECT_EQ(retrieve(QStringLiteral("session")), session);
    EXPECT_EQ(itemsFor(QStringLiteral("session")), 1);
    // Bytes that are not text survive too.
    const QByteArray binary("\x00\xff\x01 \n\x7f", 6);
    expectStored(QStringLiteral("binary"), binary);
    EXPECT_EQ(retrieve(QStringLiteral("binary")), binary);
}

TEST_F(KeychainSessionStoreTest, OverwritesInPlace)
{
    expectStored(QStringLiteral("overwritten"), "first");
    expectStored(QStringLiteral("overwritten"), "second");
    EXPECT_EQ(retrieve(QStringLiteral("overwritten")), QByteArray("second"));
    EXPECT_EQ(itemsFor(QStringLiteral("overwritten")), 1);
}

TEST_F(KeychainSessionStoreTest, KeysAreSeparate)
{
    expectStored(QStringLiteral("one"), "1");
    expectStored(QStringLiteral("two"), "2");
    EXPECT_TRUE(awaitTask(store.remove(QStringLiteral("one"))).ok());
    EXPECT_EQ(retrieve(QStringLiteral("one")), std::nullopt);
    EXPECT_EQ(retrieve(QStringLiteral("two")), QByteArray("2"));
}

TEST_F(KeychainSessionStoreTest, MissingKeysAreNoFailure)
{
    EXPECT_EQ(retrieve(QStringLiteral("never-stored")), std::nullopt);
    EXPECT_TRUE(awaitTask(store.remove(QStringLiteral("never-stored"))).ok());

    expectStored(QStringLiteral("removed-twice"), "x");
    EXPECT_TRUE(awaitTask(store.remove(QStringLiteral("removed-twice"))).ok());
    EXPECT_TRUE(awaitTask(store.remove(QStringLiteral("removed-twice"))).ok());
    EXPECT_EQ(retrieve(QStringLiteral("removed-twice")), std::nullopt);
    EXPECT_EQ(itemsFor(QStringLiteral("removed-twice")), 0);
}

void expectNoFileHolds(const QByteArray &secret)
{
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue; // a socket of the bus or the keyring
        EXPECT_FALSE(file.readAll().contains(secret)) << file.fileName().toStdString();
    }
}

// Run without any Secret Service (no session bus, or one where none runs or
// can start): every call must fail with its own error, say that no keyring
// runs, and nothing may end up in a plaintext file instead.
TEST(KeychainSessionStoreUnavailable, FailsAndWritesNoPlaintext)
{
    KeychainSessionStore store;
    QList<bool> prompts;
    store.onUnlockPrompt = [&](bool waiting) { prompts.append(waiting); };
    const auto stored = awaitTask(store.store(QStringLiteral("session"), "secret-session"));
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().kind, KeychainError::Kind::storeFailed);
    EXPECT_NE(stored.error().status, 0);
    EXPECT_EQ(stored.error().reason, KeychainError::Reason::noKeyring) << stored.error().description().toStdString();

    const auto retrieved = awaitTask(store.retrieve(QStringLiteral("session")));
    ASSERT_FALSE(retrieved.ok());
    EXPECT_EQ(retrieved.error().kind, KeychainError::Kind::retrieveFailed);
    EXPECT_NE(retrieved.error().status, 0);
    EXPECT_EQ(retrieved.error().reason, KeychainError::Reason::noKeyring);

    const auto removed = awaitTask(store.remove(QStringLiteral("session")));
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().kind, KeychainError::Kind::deleteFailed);
    EXPECT_EQ(removed.error().reason, KeychainError::Reason::noKeyring);

    EXPECT_TRUE(prompts.isEmpty()) << "no keyring, no prompt to wait for";
    expectNoFileHolds("secret-session");
}

// Run with the login collection locked and no display for the keyring's
// unlock prompt: the store says it waits for the prompt while the keyring
// tries to show it, then that the keyring stayed locked; nothing is written.
TEST(KeychainSessionStoreLocked, WaitsForTheUnlockPromptAndSaysTheKeyringStayedLocked)
{
    KeychainSessionStore store;
    QList<bool> prompts;
    store.onUnlockPrompt = [&](bool waiting) { prompts.append(waiting); };
    const auto stored = awaitTask(store.store(QStringLiteral("session"), "secret-session"));
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().reason, KeychainError::Reason::keyringLocked)
        << stored.error().description().toStdString();
    EXPECT_EQ(prompts, (QList<bool>{true, false}));
    EXPECT_EQ(itemsFor(QStringLiteral("session")), 0);
    expectNoFileHolds("secret-session");
}

} // namespace
