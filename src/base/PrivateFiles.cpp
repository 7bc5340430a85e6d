/*
 * Creates folders and files that only their owner can use, and replaces file contents without
 * exposing a partial state. Both write functions take the path of the final file; the in-place one
 * falls back to the replacing one whenever its conditions fail. Replacement prepares the folder,
 * fills a temporary file beside the target and renames it over the target.
 */
#include "base/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wenu {

namespace {

constexpr mode_t folderMode = S_IRWXU;
constexpr mode_t fileMode = S_IRUSR | S_IWUSR;

bool changeMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A write may take only part of the data: if 6000 of 10000 bytes go through, the next call starts
// at offset 6000 with 4000 left. Interrupted calls are repeated, and a result of zero counts as
// failure so that the loop cannot spin.
bool writeAll(int descriptor, const QByteArray &contents)
{
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t step = ::write(descriptor, contents.constData() + written, size_t(contents.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

} // namespace

QString privateDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Makes each missing folder of path for the owner alone, as the base directory
// specification asks of a missing data folder; existing ones stay as they are.
bool createMissing(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // The recursion stops at an existing folder or at the root, which is its own parent. For a/b
    // under an existing folder, a is made before b.
    if (parent == path || !createMissing(parent))
        return false;
    // EEXIST is accepted because another process may create the folder between the check and this
    // call.
    return ::mkdir(QFile::encodeName(path).constData(), folderMode) == 0 || errno == EEXIST;
}

bool makePrivateFolder(const QString &folder)
{
    if (folder.isEmpty() || !createMissing(QDir::cleanPath(QDir(folder).absolutePath())))
        return false;
    // Sets the exact rights even when the folder already existed or the umask removed bits from
    // mkdir's mode.
    return changeMode(folder, folderMode);
}

void keepPrivate(const QString &folder)
{
    const QFileInfo root(folder);
    if (!root.isDir() || root.isSymLink())
        return;
    changeMode(folder, folderMode);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // chmod follows links, so without this check the rights of a target outside the folder
        // would change.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            changeMode(entry.filePath(), folderMode);
        else if (entry.isFile())
            changeMode(entry.filePath(), fileMode);
    }
}

bool replacePrivateFile(const QString &path, const QByteArray &contents)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray target = QFile::encodeName(path);
    // The temporary file lies in the target's own folder because rename is atomic only within one
    // file system.
    const QByteArray temporary = target + ".new";
    const int descriptor =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (descriptor < 0)
        return false;
    // A leftover of an earlier write may have been made with other rights.
    const bool written = ::fchmod(descriptor, fileMode) == 0 && writeAll(descriptor, contents);
    // Closed before the rename, since close can still report a failed write; the target is then
    // left untouched.
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool rewritePrivateFile(const QString &path, const QByteArray &contents)
{
    constexpr qsizetype page = 4096;
    if (contents.isEmpty() || contents.size() > page)
        return replacePrivateFile(path, contents);
    // Opened without O_CREAT, so a missing file takes the replacement path.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return replacePrivateFile(path, contents);
    struct stat info = {};
    // Equal length means nothing to truncate or extend: 20 bytes over a 20-byte file are written
    // in place, while 21 bytes go through replacement.
    const bool fits = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
                      && (info.st_mode & 07777) == fileMode && info.st_size == contents.size();
    ssize_t written = -1;
    if (fits) {
        do
            written = ::pwrite(descriptor, contents.constData(), size_t(contents.size()), 0);
        while (written < 0 && errno == EINTR);
    }
    const bool closed = ::close(descriptor) == 0;
    // When the file did not fit, written is still -1 and cannot match the size, so replacement
    // runs; a short write ends there too.
    return (written == contents.size() && closed) || replacePrivateFile(path, contents);
}

} // namespace wenu
