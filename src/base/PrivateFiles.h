#pragma once

#include <QByteArray>
#include <QString>

namespace wenu {

// The user's data folder (~/.local/share/Wenu/WenuDesktop): what the program
// keeps there says what the user plans and when they work, so only the user
// may enter it (0700) or read its files (0600).
QString privateDataFolder();

// Makes folder with any missing parents, each for its owner alone, and leaves
// folder itself to its owner alone. True when it is a folder afterwards.
bool makePrivateFolder(const QString &folder);

// Narrows folder and everything under it to its owner, for what earlier
// versions left readable by others. Links are left as they are.
void keepPrivate(const QString &folder);

// Replaces the file's contents in one step, in a private folder: whatever
// stops the program meanwhile, a reader finds the old contents or the new,
// never a part. Not synced to the disk, so a refresh every second costs no
// disk write of its own. False when it could not be written.
bool replacePrivateFile(const QString &path, const QByteArray &contents);

// As replacePrivateFile, but writes over the file where it lies when it is
// the owner's alone and has the new contents' length, and they fit one page:
// a write that small reaches the file whole or not at all, and it frees no
// blocks, so a refresh every second makes the disk wait for nothing.
bool rewritePrivateFile(const QString &path, const QByteArray &contents);

} // namespace wenu
