/*
 * Checks how a page address is compared with blocked-site patterns. A table pairs one address with
 * one pattern and the expected verdict, and a second test offers several matching patterns at
 * once. The matcher is called directly with plain values, so no fixture or clock is involved, and
 * its answer is the matching pattern or nothing.
 */
#include "state/focus/BlockedSiteMatch.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

struct MatchCase
{
    const char *address;
    const char *pattern;
    bool matches;
};

TEST(BlockedSiteMatchTest, MatchesHostsAndPathPrefixesNotSubstrings)
{
    // A host pattern covers the host and its subdomains, split at dots: mobile.x.com falls under
    // x.com, netflix.com does not. Text before an @, in the query or in the path never counts as
    // the host. A path pattern must end at a segment border, so /watch covers /watch/abc but not
    // /watchlater. A port counts only if the pattern names one, and 443 equals plain https.
    const MatchCase cases[] = {
        {"https://x.com/home", "x.com", true},
        {"https://mobile.x.com/", "x.com", true},
        {"HTTPS://WWW.Reddit.COM/r/cpp", "reddit.com", true},
        {"reddit.com", "reddit.com", true},
        {"https://reddit.com./", "reddit.com", true},
        {"https://netflix.com/browse", "x.com", false},
        {"https://notreddit.com/", "reddit.com", false},
        {"https://example.com/?next=reddit.com", "reddit.com", false},
        {"https://example.com/reddit.com/", "reddit.com", false},
        {"https://reddit.com@evil.example/", "reddit.com", false},
        {"https://reddit.com.evil.example/", "reddit.com", false},
        {"https://www.youtube.com/watch?v=abc", "youtube.com/watch", true},
        {"https://youtube.com/feed", "youtube.com/watch", false},
        {"https://www.reddit.com/r/cpp/comments", "www.reddit.com/r/cpp", true},
        {"https://reddit.com/r/cpp", "www.reddit.com/r/cpp", false},
        {"https://x.com/", "https://x.com", true},
        {"https://www.youtube.com/watchlater", "youtube.com/watch", false},
        {"https://www.youtube.com/watch/abc", "youtube.com/watch", true},
        {"https://www.youtube.com/watch", "youtube.com/watch/", true},
        {"https://www.youtube.com/watch?v=abc", "youtube.com/watch/", true},
        {"https://www.youtube.com/watch?v=abc", "youtube.com/watch?v=abc", true},
        {"https://www.youtube.com/watch?v=xyz", "youtube.com/watch?v=abc", false},
        {"http://localhost:3000/app", "localhost:3000", true},
        {"http://localhost:8080/app", "localhost:3000", false},
        {"http://localhost:8080/app", "localhost", true},
        {"https://example.com/", "example.com:443", true},
        {"https://x.com/home", "*.x.com", true},
        {"https://api.x.com/", "*.x.com", true},
        {"https://netflix.com/", "*.x.com", false},
        {"about:blank", "x.com", false},
        {"", "x.com", false},
    };
    for (const MatchCase &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const std::optional<QString> match = matchBlockedSite(QString::fromUtf8(c.address), {pattern});
        // The loop goes on after a failure, so the message names the pair that failed.
        EXPECT_EQ(match.has_value(), c.matches) << c.address << " vs " << c.pattern;
        // The pattern comes back exactly as given, such as "*.x.com", since callers show it as the
        // source's name.
        if (match)
            EXPECT_EQ(*match, pattern);
    }
}

TEST(BlockedSiteMatchTest, SeveralMatchingPatternsGiveTheSameAnswerEveryTime)
{
    // All three patterns match this address. QSet's iteration order can differ between runs, so
    // the choice must not depend on which one is met first.
    const QSet<QString> patterns{QStringLiteral("youtube.com"), QStringLiteral("www.youtube.com"),
                                 QStringLiteral("youtube.com/watch")};
    EXPECT_EQ(matchBlockedSite(QStringLiteral("https://www.youtube.com/watch"), patterns),
              QStringLiteral("www.youtube.com"));
}

} // namespace
