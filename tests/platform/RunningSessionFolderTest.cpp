/*
 * Checks that running-session records survive a round trip through a folder of JSON files, one
 * file per session id. Records are saved and read back per user, then overwritten, removed or
 * placed beside damaged files. The tests compare whole records, so a lost field shows up as a
 * mismatch. The raw write helper puts in contents that save would not produce.
 */
#include "platform/RunningSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wenu;

namespace {

const QString ada = QStringLiteral("6f1c2a9e-0000-4000-8000-00000000000a");
const QString grace = QStringLiteral("6f1c2a9e-0000-4000-8000-00000000000b");
const QString firstSession = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString secondSession = QStringLiteral("99999999-2222-4333-8444-555555555555");

// Tells a file rewritten in place from one replaced by another, as a replacement has its own
// inode. Gives 0 if the file cannot be read.
ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The values are chosen to be lost easily: a non-ASCII letter and a direction control character in
// the name, half a second in the time, and one open row set while the other is empty.
RunningSessionRecord recordOf(const QString &user, const QString &session)
{
    return {user,
            session,
            QStringLiteral("Deep work \u00e9\u202e"),
            754,
            QDateTime(QDate(2025, 3, 4), QTime(9, 12, 34, 500), Qt::UTC),
            RunningSessionRecord::OpenRow{QStringLiteral("d-1"), 700},
            std::nullopt};
}

class RunningSessionFolderTest : public testing::Test
{
protected:
    QTemporaryDir home;
    // Members initialize in this order, so home exists before path is built from it and folder
    // receives the finished path.
    QString path = home.path() + QStringLiteral("/running-sessions");
    RunningSessionFolder folder{path};

    void write(const QString &name, const QByteArray &contents)
    {
        QDir().mkpath(path);
        QFile file(path + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
};

TEST_F(RunningSessionFolderTest, ARecordReadsBackForItsUserOnly)
{
    const RunningSessionRecord first = recordOf(ada, firstSession);
    RunningSessionRecord second = recordOf(grace, secondSession);
    // Swaps which open row is set, so the two records together cover both optional fields.
    second.openDistraction.reset();
    second.openIdle = RunningSessionRecord::OpenRow{QStringLiteral("i-7"), 12};
    ASSERT_TRUE(folder.save(first));
    ASSERT_TRUE(folder.save(second));

    EXPECT_EQ(folder.recordsOf(ada), QList<RunningSessionRecord>{first});
    EXPECT_EQ(folder.recordsOf(grace), QList<RunningSessionRecord>{second});
    EXPECT_TRUE(folder.recordsOf(QStringLiteral("someone-else")).isEmpty());

    folder.remove(firstSession);
    EXPECT_TRUE(folder.recordsOf(ada).isEmpty());
    EXPECT_EQ(folder.recordsOf(grace).size(), 1);
}

TEST_F(RunningSessionFolderTest, ASavedRecordReplacesTheOneBefore)
{
    RunningSessionRecord record = recordOf(ada, firstSession);
    ASSERT_TRUE(folder.save(record));
    const QString file = path + QLatin1Char('/') + firstSession + QStringLiteral(".json");
    const ino_t before = inodeOf(file);

    // Each second's refresh writes over the record where it lies.
    record.elapsedSeconds = 755;
    record.lastRunningAt = record.lastRunningAt.addSecs(1);
    ASSERT_TRUE(folder.save(record));
    EXPECT_EQ(folder.recordsOf(ada), QList<RunningSessionRecord>{record});
    // The same inode shows that the refresh went into the existing file.
    EXPECT_EQ(inodeOf(file), before);

    record.openDistraction.reset();
    // The record grows to a 600-character name and then shrinks to an empty one; bytes left over
    // from the longer text would spoil the shorter record.
    record.name = QString(600, QLatin1Char('n'));
    ASSERT_TRUE(folder.save(record));
    EXPECT_EQ(folder.recordsOf(ada), QList<RunningSessionRecord>{record});
    record.name.clear();
    ASSERT_TRUE(folder.save(record));
    EXPECT_EQ(folder.recordsOf(ada), QList<RunningSessionRecord>{record});
}

// The session id becomes the file name, so anything but a bare UUID is refused. Even the braced
// form of a valid UUID counts as no id.
TEST_F(RunningSessionFolderTest, AnIdThatIsNoUuidNamesNoFile)
{
    for (const QString &id : {QStringLiteral("../../escaped"), QStringLiteral("x"), QString(),
                              QStringLiteral("{11111111-2222-4333-8444-555555555555}")}) {
        EXPECT_FALSE(folder.save(recordOf(ada, id))) << id.toStdString();
        folder.remove(id);
    }
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/escaped.json")));
    EXPECT_TRUE(folder.recordsOf(ada).isEmpty());
}

TEST_F(RunningSessionFolderTest, UnreadableOrMisplacedRecordsArePassedOver)
{
    ASSERT_TRUE(folder.save(recordOf(ada, firstSession)));
    QFile::copy(path + QLatin1Char('/') + firstSession + QStringLiteral(".json"),
                path + QLatin1Char('/') + secondSession + QStringLiteral(".json"));
    write(QStringLiteral("aaaaaaaa-2222-4333-8444-555555555555.json"), "{\"userId\":");
    // One byte over the limit, so the size alone is enough to pass the file over.
    write(QStringLiteral("bbbbbbbb-2222-4333-8444-555555555555.json"),
          QByteArray(RunningSessionFolder::maxRecordBytes + 1, ' '));
    // Well-formed and under its own name, but the negative elapsed time rules it out.
    write(QStringLiteral("cccccccc-2222-4333-8444-555555555555.json"),
          "{\"userId\":\"" + ada.toUtf8()
              + "\",\"sessionId\":\"cccccccc-2222-4333-8444-555555555555\",\"name\":\"\",\"elapsedSeconds\":-5,"
                "\"lastRunningAt\":\"2025-03-04T09:12:34Z\"}");

    // The copy speaks for the first session under the second's name.
    EXPECT_EQ(folder.recordsOf(ada), QList<RunningSessionRecord>{recordOf(ada, firstSession)});
}

} // namespace
