#include "shell/update/AppcastReader.h"

#include "support/AppcastFixtures.h"

#include <gtest/gtest.h>

using namespace wenu;

TEST(AppcastReader, ReadsVersionsNotesDownloadAndTextCustomElements)
{
    const AppcastReader::Result result = AppcastReader::read(
        appcast(appcastItem(QStringLiteral("1.4.0"),
                            QStringLiteral("<wenu:minimumSupportedVersion>1.2.0</wenu:minimumSupportedVersion>"
                                           "<wenu:forceUpdate> TRUE</wenu:forceUpdate>"
                                           "<wenu:nested><b>x</b></wenu:nested>"))
                + appcastItem(QStringLiteral("1.3.0"))));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.items.size(), 2);
    const AppcastItem &item = result.items.at(0);
    EXPECT_EQ(item.displayVersion, QStringLiteral("1.4.0"));
    EXPECT_EQ(item.buildVersion, QStringLiteral("1.4.0.100"));
    EXPECT_EQ(item.description, QStringLiteral("<p>Notes for 1.4.0</p>"));
    EXPECT_EQ(item.downloadUrl, QUrl(QStringLiteral("https://downloads.example.com/wenu.tar.gz")));
    // Text kept as written (a leading space must not force); an element with children is not text.
    EXPECT_EQ(item.customElements.value(QStringLiteral("wenu:forceUpdate")), QStringLiteral(" TRUE"));
    EXPECT_EQ(item.customElements.value(QStringLiteral("wenu:minimumSupportedVersion")), QStringLiteral("1.2.0"));
    EXPECT_FALSE(item.customElements.contains(QStringLiteral("wenu:nested")));
    EXPECT_FALSE(result.items.at(1).customElements.contains(QStringLiteral("wenu:forceUpdate")));
}

TEST(AppcastReader, TakesVersionsFromTheEnclosureAndSkipsItemsWithoutOne)
{
    const AppcastReader::Result result = AppcastReader::read(appcast(
        R"(<item><enclosure url="https://x.example/a" sparkle:version="7" sparkle:shortVersionString="2.0"/></item>
           <item><title>No version</title></item>)"));
    ASSERT_EQ(result.items.size(), 1);
    EXPECT_EQ(result.items.at(0).displayVersion, QStringLiteral("2.0"));
    EXPECT_EQ(result.items.at(0).buildVersion, QStringLiteral("7"));
    EXPECT_EQ(result.items.at(0).description, std::nullopt);
}

// What the prompt would show must read as a version: direction controls could
// make it read as another one.
TEST(AppcastReader, SkipsItemsWhoseVersionDoesNotReadAsOne)
{
    const AppcastReader::Result result = AppcastReader::read(appcast(
        appcastItem(QString::fromUtf8("9.0\u202E0.1")) + appcastItem(QStringLiteral("9.1 now free"))
        + R"(<item><enclosure url="https://x.example/a" sparkle:version="8" sparkle:shortVersionString="&lt;b&gt;8&lt;/b&gt;"/></item>)"
        + appcastItem(QStringLiteral("2.0"))));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.items.size(), 1);
    EXPECT_EQ(result.items.at(0).displayVersion, QStringLiteral("2.0"));
}

TEST(AppcastReader, RefusesHostileOrBrokenFeeds)
{
    QByteArray deep;
    for (int i = 0; i < AppcastReader::maxDepth + 1; ++i)
        deep += "<a>";
    QByteArray many;
    for (int i = 0; i <= AppcastReader::maxItems; ++i)
        many += appcastItem(QStringLiteral("1.0.%1").arg(i));
    const QByteArray longText = "<item><sparkle:version>1</sparkle:version><wenu:x>"
        + QByteArray(AppcastReader::maxTextLength + 1, 'a') + "</wenu:x></item>";
    const QByteArray feeds[] = {deep, appcast(many), appcast(longText), "<rss><channel><item>", "not xml at all"};
    for (const QByteArray &feed : feeds) {
        const AppcastReader::Result result = AppcastReader::read(feed);
        EXPECT_FALSE(result.error.isEmpty()) << feed.left(60).toStdString();
        EXPECT_TRUE(result.items.isEmpty());
    }
}
