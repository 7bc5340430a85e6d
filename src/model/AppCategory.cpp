#include "model/AppCategory.h"

#include <QList>
#include <QStringView>

#include <array>

namespace wenu {

namespace {

struct CategoryKeywords
{
    AppFunctionalCategory category;
    QList<QStringView> bundleKeywords;
    QList<QStringView> nameKeywords;
};

// Tested in this order; the first hit wins, so the order of the groups matters.
const std::array<CategoryKeywords, 7> &keywordTable()
{
    static const std::array<CategoryKeywords, 7> table{{
        {AppFunctionalCategory::social,
         {u"twitter", u"tweetbot", u"twitterrific", u"facebook", u"instagram", u"tiktok", u"snapchat", u"pinterest",
          u"tumblr", u"reddit", u"linkedin", u"mastodon", u"threads", u"bluesky"},
         {u"twitter", u"facebook", u"instagram", u"tiktok", u"reddit", u"linkedin"}},
        {AppFunctionalCategory::games,
         {u"game", u"steam", u"epic", u"unity", u"minecraft", u"roblox", u"chess", u"sudoku", u"puzzle", u"arcade",
          u"playstation", u"xbox", u"gog.com", u"itch.io", u"blizzard", u"riot", u"valorant", u"leagueoflegends"},
         {u"game", u"chess", u"poker", u"solitaire", u"candy crush"}},
        {AppFunctionalCategory::entertainment,
         {u"netflix",     u"youtube",    u"spotify",   u"hulu",    u"disney", u"hbomax", u"primevideo", u"pluto.tv",
          u"apple.tv",    u"plex",       u"vlc",       u"iina",    u"music",  u"itunes", u"podcasts",   u"twitch",
          u"crunchyroll", u"funimation", u"paramount", u"peacock", u"tidal",  u"deezer", u"soundcloud", u"pandora"},
         {u"music", u"spotify", u"netflix", u"youtube", u"twitch", u"tv"}},
        {AppFunctionalCategory::browsers,
         {u"safari", u"chrome", u"firefox", u"brave", u"opera", u"edge", u"vivaldi", u"arc", u"browser", u"webkit",
          u"chromium", u"orion"},
         {u"safari", u"chrome", u"firefox", u"browser", u"brave"}},
        {AppFunctionalCategory::communication,
         {u"slack", u"discord", u"zoom", u"teams", u"webex", u"skype", u"facetime", u"messages", u"mail", u"outlook",
          u"gmail", u"telegram", u"whatsapp", u"signal", u"viber", u"imessage", u"gather", u"loom"},
         {u"mail", u"slack", u"discord", u"zoom", u"teams", u"messages"}},
        {AppFunctionalCategory::productivity,
         {u"xcode",    u"vscode",  u"visualstudio", u"jetbrains",  u"intellij",    u"pycharm", u"sublime",
          u"atom",     u"cursor",  u"notion",       u"obsidian",   u"evernote",    u"notes",   u"reminders",
          u"calendar", u"word",    u"excel",        u"powerpoint", u"pages",       u"numbers", u"keynote",
          u"figma",    u"sketch",  u"canva",        u"photoshop",  u"illustrator", u"adobe",   u"terminal",
          u"iterm",    u"warp",    u"github",       u"gitlab",     u"linear",      u"trello",  u"asana",
          u"jira",     u"todoist", u"things",       u"bear"},
         {u"code", u"studio", u"terminal", u"notes", u"calendar", u"reminder"}},
        {AppFunctionalCategory::utilities,
         {u"finder",    u"systempreferences", u"settings",  u"activity",  u"console",
          u"disk",      u"keychain",          u"migration", u"installer", u"appstore",
          u"1password", u"lastpass",          u"bitwarden", u"dashlane",  u"cleanmymac",
          u"alfred",    u"raycast",           u"bartender", u"magnet",    u"rectangle",
          u"karabiner", u"bettertouchtool",   u"dropbox",   u"onedrive",  u"icloud",
          u"backup",    u"timemachine",       u"utility",   u"apple.dt."},
         {u"finder", u"settings", u"utility", u"preferences", u"system"}},
    }};
    return table;
}

bool containsAny(const QString &text, const QList<QStringView> &keywords)
{
    for (QStringView keyword : keywords) {
        if (text.contains(keyword))
            return true;
    }
    return false;
}

} // namespace

QString symbolName(AppFunctionalCategory category)
{
    switch (category) {
    case AppFunctionalCategory::social: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case AppFunctionalCategory::games: return QStringLiteral("gamecontroller.fill");
    case AppFunctionalCategory::entertainment: return QStringLiteral("play.tv.fill");
    case AppFunctionalCategory::browsers: return QStringLiteral("globe");
    case AppFunctionalCategory::communication: return QStringLiteral("message.fill");
    case AppFunctionalCategory::productivity: return QStringLiteral("doc.text.fill");
    case AppFunctionalCategory::utilities: return QStringLiteral("wrench.and.screwdriver.fill");
    case AppFunctionalCategory::other: break;
    }
    return QStringLiteral("square.grid.2x2.fill");
}

AppFunctionalCategory categorize(const QString &bundleId, const QString &name)
{
    // QString::toLower lower-cases the full Unicode range.
    const QString bundle = bundleId.toLower();
    const QString lowerName = name.toLower();
    for (const CategoryKeywords &entry : keywordTable()) {
        if (containsAny(bundle, entry.bundleKeywords) || containsAny(lowerName, entry.nameKeywords))
            return entry.category;
    }
    return AppFunctionalCategory::other;
}

} // namespace wenu
