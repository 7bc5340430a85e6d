/*
 * Sorts an application into a functional group by looking for fixed keywords in its bundle
 * identifier and name. categorize turns both texts into WordText, which lower-cases them and marks
 * word boundaries, then walks the keyword table group by group until one matches. The keyword
 * getters read the same table, so what they list is what the matching uses. A group without a
 * table entry can only be reached as the fallback.
 */
#include "model/AppCategory.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace wenu {

namespace {

// One group's rules. The views point into string literals, which last for the whole program, so
// copies of these lists stay valid. Keywords must be written in lower case, because only the
// searched text is lower-cased.
struct CategoryKeywords
{
    AppFunctionalCategory category;
    QList<QStringView> bundleKeywords;
    QList<QStringView> nameKeywords;
};

// Tested in this order; the first hit wins, so the order of the groups matters.
const std::array<CategoryKeywords, 7> &keywordTable()
{
    // Built on the first call and shared from then on. The array size must match the number of
    // groups listed. A name such as "Game Notes" matches both games and productivity, and becomes
    // games because that entry comes first.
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

// A text lower-cased for matching, with where its words begin and end.
class WordText
{
public:
    // Words break at anything that is no letter or digit and where a lower-case
    // letter or a digit meets an upper-case one ("LedgerPro" is "Ledger",
    // "Pro"; "MicrosoftEdge" ends in "Edge").
    explicit WordText(const QString &text)
    {
        m_boundary.reserve(text.size() + 1);
        QChar previous;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // The case is judged on the original characters, since lower-casing wipes it out. A
            // run of capitals does not break: "VSCode" is a single word, which matches "vscode"
            // but not "code". Separators are boundaries themselves, so a keyword may contain or
            // end in a dot.
            const bool breaks = i == 0 || !previous.isLetterOrNumber() || !c.isLetterOrNumber()
                || ((previous.isLower() || previous.isDigit()) && c.isUpper());
            // QString::toLower lower-cases the full Unicode range; a character
            // may grow, and only the start of what it became is a boundary.
            const QString lowered = QString(c).toLower();
            for (qsizetype k = 0; k < lowered.size(); ++k)
                m_boundary.append(k == 0 && breaks);
            m_lower += lowered;
            previous = c;
        }
        // The end of the text counts as a boundary, so a keyword can match the last word. It also
        // gives an empty text one entry.
        m_boundary.append(true);
    }

    // The keyword stands as whole words: it starts at a boundary and ends at
    // one, or before a plural "s" that ends the word ("Games" holds "game").
    bool holds(QStringView keyword) const
    {
        // A hit inside a word does not end the search. In "Ledger Edge", "edge" is first found at
        // 1, which is no boundary, then at 7, where it also ends at the boundary 11.
        for (qsizetype at = m_lower.indexOf(keyword); at >= 0; at = m_lower.indexOf(keyword, at + 1)) {
            const qsizetype end = at + keyword.size();
            if (!m_boundary.at(at))
                continue;
            // Only the two ends are checked, so boundaries inside the match do no harm: "OneDrive"
            // still holds "onedrive". The index end is at most the text's length, for which
            // m_boundary has its extra entry.
            if (m_boundary.at(end))
                return true;
            // Reached only when end is no boundary, hence before the end of the text, so both
            // lookups stay in range. "Games" passes with an "s" at 4 and a boundary at 5;
            // "Gameshow" fails because 5 is inside the word.
            if (m_lower.at(end) == u's' && m_boundary.at(end + 1))
                return true;
        }
        return false;
    }

private:
    QString m_lower;
    QList<bool> m_boundary; // one per character of m_lower, and one past its end
};

// False for an empty keyword list.
bool holdsAny(const WordText &text, const QList<QStringView> &keywords)
{
    return std::any_of(keywords.cbegin(), keywords.cend(), [&](QStringView keyword) { return text.holds(keyword); });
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
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enumeration.
    case AppFunctionalCategory::other: break;
    }
    return QStringLiteral("square.grid.2x2.fill");
}

// Looks the group up by its category, not by its enum position, so the table's order can change
// without touching this. The list returned is a copy that shares its data with the table.
QList<QStringView> bundleKeywords(AppFunctionalCategory category)
{
    for (const CategoryKeywords &entry : keywordTable()) {
        if (entry.category == category)
            return entry.bundleKeywords;
    }
    return {};
}

QList<QStringView> nameKeywords(AppFunctionalCategory category)
{
    for (const CategoryKeywords &entry : keywordTable()) {
        if (entry.category == category)
            return entry.nameKeywords;
    }
    return {};
}

AppFunctionalCategory categorize(const QString &bundleId, const QString &name)
{
    // Whole words only: "Ledger Pro" holds "edge" but is no browser.
    const WordText bundle(bundleId);
    const WordText words(name);
    // Both texts are tried against one group before the next group is looked at, so a name can
    // outweigh a bundle identifier. "com.google.Chrome" named "Music" ends up in entertainment,
    // whose name keyword is tested before the browser keywords. Two empty texts match nothing and
    // give other.
    for (const CategoryKeywords &entry : keywordTable()) {
        if (holdsAny(bundle, entry.bundleKeywords) || holdsAny(words, entry.nameKeywords))
            return entry.category;
    }
    return AppFunctionalCategory::other;
}

} // namespace wenu
