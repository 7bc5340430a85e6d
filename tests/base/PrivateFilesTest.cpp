/*
 * Runs the private-file helpers against a real file system and checks what they leave on disk.
 * Each test works on paths below its own temporary home, sets up files, links and modes by hand
 * where needed, makes one or more calls, and then reads back contents, permission bits or inode
 * numbers. The small readers at the top turn a failure into 0 or an empty array, so a missing file
 * shows up as a failed comparison. The data folder does not exist when a test starts, so tests
 * that place files themselves create it first.
 */
#include "base/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wenu;

namespace {

// lstat looks at the path itself, so a link is not reported with its target's mode. The mask drops
// the file type but keeps the set-id and sticky bits, so a comparison with 0600 also fails if one
// of those is set. An unreadable path gives 0.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Tells writing in place from putting a new file under the old name: the first keeps the inode
// number, the second changes it. Gives 0 when the path cannot be read.
ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A file that cannot be opened and an empty one both give an empty array, so the tests compare
// with text that is not empty.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrivateFiles : public testing::Test
{
protected:
    QTemporaryDir home;
    // Must stay below home: members are initialised in the order they are declared, and this one
    // reads home's path.
    QString folder = home.path() + QStringLiteral("/data/Wenu");
};

TEST_F(PrivateFiles, AReplacedFileIsTheOwnersAloneInAFolderOnlyTheOwnerEnters)
{
    // Under a umask that would give every file to everyone.
    const mode_t previous = ::umask(0);
    const QString path = folder + QStringLiteral("/record.json");
    EXPECT_TRUE(replacePrivateFile(path, "first"));
    // The first call finds neither folder nor file; this one finds both, so creating and replacing
    // are each covered under the open umask.
    EXPECT_TRUE(replacePrivateFile(path, "second"));
    ::umask(previous);

    EXPECT_EQ(contentsOf(path), "second");
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(home.path() + QStringLiteral("/data")), mode_t(0700)) << "a missing parent is made private too";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("record.json")})
        << "no temporary file stays behind";
}

TEST_F(PrivateFiles, AFileMadeByOthersRightsIsNarrowedWhenReplaced)
{
    ASSERT_TRUE(makePrivateFolder(folder));
    const QString path = folder + QStringLiteral("/record.json");
    // A leftover temporary file of a write that was cut short, open to all.
    QFile leftover(path + QStringLiteral(".new"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a write");
    leftover.close();
    // Set with chmod because the umask may already have narrowed the mode the file was created
    // with.
    ASSERT_EQ(::chmod(QFile::encodeName(leftover.fileName()).constData(), 0666), 0);

    EXPECT_TRUE(replacePrivateFile(path, "whole"));
    EXPECT_EQ(contentsOf(path), "whole");
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST_F(PrivateFiles, AFileThatCannotBeWrittenLeavesTheOneBefore)
{
    const QString path = folder + QStringLiteral("/record.json");
    ASSERT_TRUE(replacePrivateFile(path, "kept"));
    // The temporary file's name is taken by a folder: the write cannot start.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".new")));
    EXPECT_FALSE(replacePrivateFile(path, "lost"));
    EXPECT_EQ(contentsOf(path), "kept");
}

TEST_F(PrivateFiles, ARewriteStaysInPlaceOnlyForTheOwnersFileOfItsLengthWithinAPage)
{
    // 4096 bytes is the largest content expected to be rewritten in place; the last case, one byte
    // longer on both sides, expects a new file.
    const QByteArray page(4096, 'a');
    const struct
    {
        const char *name;
        QByteArray before;
        QByteArray after;
        mode_t modeBefore;
        bool inPlace;
    } cases[] = {
        {"same length", "0123456789", "abcdefghij", 0600, true},
        {"a whole page", page, QByteArray(4096, 'b'), 0600, true},
        {"longer", "0123456789", "0123456789+", 0600, false},
        {"shorter", "0123456789", "012", 0600, false},
        {"open to others", "0123456789", "abcdefghij", 0644, false},
        {"over a page", page + 'a', QByteArray(4097, 'b'), 0600, false},
    };
    ASSERT_TRUE(makePrivateFolder(folder));
    for (const auto &c : cases) {
        const QString path = folder + QStringLiteral("/record.json");
        QFile::remove(path);
        ASSERT_TRUE(replacePrivateFile(path, c.before)) << c.name;
        // replacePrivateFile leaves 0600, so a wider starting mode such as 0644 has to be set
        // afterwards.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.modeBefore), 0);
        const ino_t before = inodeOf(path);

        EXPECT_TRUE(rewritePrivateFile(path, c.after)) << c.name;
        EXPECT_EQ(contentsOf(path), c.after) << c.name;
        EXPECT_EQ(modeOf(path), mode_t(0600)) << c.name;
        // Going from 10 bytes to 10 keeps the inode, while 10 to 11 or 10 to 3 gives a new one.
        EXPECT_EQ(inodeOf(path) == before, c.inPlace) << c.name;
    }
}

TEST_F(PrivateFiles, ARewriteReplacesALinkInsteadOfWritingThroughIt)
{
    ASSERT_TRUE(makePrivateFolder(folder));
    const QString target = home.path() + QStringLiteral("/elsewhere");
    const QString path = folder + QStringLiteral("/record.json");
    // The target is private and as long as the new text, ten bytes, so the link is the one thing
    // that rules out a rewrite in place.
    ASSERT_TRUE(replacePrivateFile(target, "0123456789"));
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_TRUE(rewritePrivateFile(path, "abcdefghij"));
    EXPECT_EQ(contentsOf(target), "0123456789");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contentsOf(path), "abcdefghij");
}

TEST_F(PrivateFiles, KeepPrivateNarrowsWhatEarlierVersionsLeftOpenAndLeavesLinksAlone)
{
    const QString nested = folder + QStringLiteral("/running-sessions");
    ASSERT_TRUE(QDir().mkpath(nested));
    const QString file = folder + QStringLiteral("/onboarding-reminders.json");
    const QString inner = nested + QStringLiteral("/a.json");
    for (const QString &path : {file, inner}) {
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString outside = home.path() + QStringLiteral("/shared.txt");
    QFile shared(outside);
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.close();
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));
    // The modes are set last, once everything exists, so the result does not depend on the umask
    // of the run.
    for (const QString &path : {folder, nested})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    for (const QString &path : {file, inner, outside})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    keepPrivate(folder);

    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(nested), mode_t(0700));
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(inner), mode_t(0600));
    EXPECT_EQ(modeOf(outside), mode_t(0644)) << "a link's target is not the folder's to change";
}

} // namespace
