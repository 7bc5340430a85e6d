/*
 * Checks how a catalog over an ordered list of folders lists applications and matches windows to
 * entries, and how the parser reads the bytes of one desktop file. Each catalog test writes small
 * files under its own temporary folder, then hands the catalog the folder paths in order of
 * precedence. The clock is shared with the catalog, so the rescan test decides when a new file may
 * be noticed. The parser test passes bytes directly and needs no folder.
 */
#include "platform/DesktopFileCatalog.h"
#include "base/ManualClock.h"
#include "platform/DesktopFileParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class DesktopFileCatalogTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};

    QString folder(const QString &name) { return root.filePath(name); }
    // Takes a path relative to root and creates its parent folders first, so
    // "system/kde/konsole.desktop" needs no other setup. A failed assertion leaves this helper
    // only; the calling test goes on.
    void write(const QString &path, const QByteArray &contents)
    {
        QDir().mkpath(QFileInfo(root.filePath(path)).absolutePath());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    static QByteArray app(const QByteArray &name, const QByteArray &extra = {})
    {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
    }
    static QStringList idsOf(const QList<DesktopFileEntry> &entries)
    {
        QStringList ids;
        for (const DesktopFileEntry &entry : entries)
            ids << entry.id;
        return ids;
    }
};

TEST_F(DesktopFileCatalogTest, TheFirstFolderWinsAndHiddenOrNoDisplayAppsAreLeftOut)
{
    write("user/org.mozilla.firefox.desktop", app("My Firefox"));
    write("system/org.mozilla.firefox.desktop", app("Firefox"));
    // Hidden=true in the earlier folder also suppresses the plain system/removed.desktop written
    // next, so neither file yields an entry.
    write("user/removed.desktop", app("Removed", "Hidden=true\n"));
    write("system/removed.desktop", app("Removed"));
    write("system/helper.desktop", app("Helper", "NoDisplay=true\n"));
    write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\n");
    // The subfolder becomes part of the id: kde/konsole.desktop is listed as kde-konsole.
    write("system/kde/konsole.desktop", app("Konsole"));
    write("flatpak/com.spotify.Client.desktop", app("Spotify", "Icon=com.spotify.Client\n"));

    DesktopFileCatalog catalog({folder("user"), folder("system"), folder("missing"), folder("flatpak")}, clock);
    const QList<DesktopFileEntry> entries = catalog.installedApplications();
    // Compares order as well as content: results follow the folder list, and the nonexistent
    // "missing" folder adds nothing.
    EXPECT_EQ(idsOf(entries), (QStringList{"org.mozilla.firefox", "kde-konsole", "com.spotify.Client"}));
    EXPECT_EQ(entries[0].name, "My Firefox");
    EXPECT_EQ(entries[2].iconName, "com.spotify.Client");
}

TEST_F(DesktopFileCatalogTest, WindowsFindTheirDesktopFile)
{
    write("apps/org.gnome.TextEditor.desktop", app("Text Editor"));
    write("apps/google-chrome.desktop", app("Google Chrome", "StartupWMClass=Google-chrome\n"));
    write("apps/firefox-esr.desktop", app("Firefox ESR"));
    // NoDisplay keeps an app out of the installed list, but its windows must still resolve to it.
    write("apps/helper.desktop", app("Helper", "NoDisplay=true\nStartupWMClass=helper\n"));
    DesktopFileCatalog catalog({folder("apps")}, clock);

    struct Case
    {
        QString applicationId, instance, wmClass, expected;
    };
    // The third row finds its entry by window class alone, since "Navigator" names no file. The
    // last row matches nothing, and its absent entry becomes a null QString, which equals the
    // expected "".
    const Case cases[] = {
        {"org.gnome.TextEditor", "gnome-text-editor", "Gnome-text-editor", "org.gnome.TextEditor"},
        {"", "google-chrome", "Google-chrome", "google-chrome"},
        {"", "Navigator", "firefox-esr", "firefox-esr"},
        {"", "helper", "Helper", "helper"},
        {"", "xterm", "XTerm", ""},
    };
    for (const Case &c : cases) {
        const std::optional<DesktopFileEntry> entry = catalog.entryForWindow(c.applicationId, c.instance, c.wmClass);
        EXPECT_EQ(entry ? entry->id : QString(), c.expected) << c.wmClass.toStdString();
    }
}

TEST_F(DesktopFileCatalogTest, AnAppInstalledLaterIsFoundAfterTheRescanInterval)
{
    DesktopFileCatalog catalog({folder("apps")}, clock);
    EXPECT_FALSE(catalog.entryForWindow("", "", "Zed"));
    write("apps/dev.zed.Zed.desktop", app("Zed", "StartupWMClass=Zed\n"));
    // The file is on disk by now, but the clock has not moved since the previous lookup, so the
    // earlier scan still answers.
    EXPECT_FALSE(catalog.entryForWindow("", "", "Zed"));
    clock.advance(std::chrono::seconds(31));
    EXPECT_TRUE(catalog.entryForWindow("", "", "Zed"));
}

TEST(DesktopFileParserTest, ReadsLocalizedNamesEscapesAndIgnoresOtherGroups)
{
    const QByteArray contents = "# comment\n"
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Files\n"
                                "Name[de]=Dateien\n"
                                "Name[de_AT]=Dateien\\sAT\n"
                                "broken line\n"
                                "=no key\n"
                                "[Desktop Action new]\n"
                                "Name=New Window\n";
    // The exact locale wins, and the \s escape in the file reads as a space. Below, de_DE falls
    // back to de and fr_FR to the plain name.
    EXPECT_EQ(parseDesktopFile(contents, "files", "de_AT").entry.name, "Dateien AT");
    EXPECT_EQ(parseDesktopFile(contents, "files", "de_DE").entry.name, "Dateien");
    EXPECT_EQ(parseDesktopFile(contents, "files", "fr_FR").entry.name, "Files");
    EXPECT_TRUE(parseDesktopFile(contents, "files", "C").isApplication);
    // The length is given because the second byte is NUL; without it the array would end after one
    // byte.
    const ParsedDesktopFile garbage = parseDesktopFile(QByteArray("\xff\x00[[\n=\n", 7), "x", "C");
    EXPECT_FALSE(garbage.isApplication);
}

} // namespace
