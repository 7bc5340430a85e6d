/*
 * Parses the feed in one streaming pass, holding the depth, the fields of the open item and its
 * current child. An enclosure's attributes are taken when it opens, a child's text when it closes,
 * and the closing item turns the gathered fields into a release or drops it. Names are compared
 * with their prefix as written, so the feed has to spell sparkle: literally. A failure anywhere
 * yields an error and an empty list.
 */
#include "shell/update/AppcastReader.h"

#include "shell/update/VersionOrder.h"

#include <QXmlStreamReader>

namespace wenu {

namespace {

// The child element of an <item> being read.
struct ItemChild
{
    QString name;
    QString text;
    bool hasElements = false;
};

struct ItemFields
{
    QString shortVersion;
    QString version;
    std::optional<QString> description;
    QString enclosureUrl;
    QString link;
    QMap<QString, QString> custom;
};

// Versions are filled in here only while still empty, whereas takeChild overwrites them, so a
// non-empty version element wins over the attribute in either order.
void takeEnclosure(const QXmlStreamAttributes &attributes, ItemFields &fields)
{
    fields.enclosureUrl = attributes.value(QLatin1String("url")).toString().trimmed();
    if (fields.version.isEmpty())
        fields.version = attributes.value(QLatin1String("sparkle:version")).toString().trimmed();
    if (fields.shortVersion.isEmpty())
        fields.shortVersion = attributes.value(QLatin1String("sparkle:shortVersionString")).toString().trimmed();
}

void takeChild(const ItemChild &child, ItemFields &fields)
{
    if (child.name == QLatin1String("sparkle:version")) {
        fields.version = child.text.trimmed();
    } else if (child.name == QLatin1String("sparkle:shortVersionString")) {
        fields.shortVersion = child.text.trimmed();
    } else if (child.name == QLatin1String("description")) {
        // Text inside nested tags is not collected, so a description with unescaped markup would
        // be a fragment and is left unset. Escaped or CDATA HTML arrives as characters and is
        // kept.
        if (!child.hasElements)
            fields.description = child.text;
    } else if (child.name == QLatin1String("link")) {
        fields.link = child.text.trimmed();
    } else if (child.name != QLatin1String("title") && child.name != QLatin1String("enclosure") && !child.hasElements) {
        // Stored untrimmed, unlike the versions and the link; a repeated name replaces the earlier
        // value.
        fields.custom.insert(child.name, child.text);
    }
}

std::optional<AppcastItem> itemFrom(const ItemFields &fields)
{
    AppcastItem item;
    item.buildVersion = fields.version;
    item.displayVersion = fields.shortVersion.isEmpty() ? fields.version : fields.shortVersion;
    // The version is shown to the user: one that does not read as a version
    // (control or direction characters, markup, prose) makes no update.
    if (!isVersionText(item.displayVersion))
        return std::nullopt;
    item.description = fields.description;
    item.downloadUrl = QUrl(fields.enclosureUrl.isEmpty() ? fields.link : fields.enclosureUrl);
    item.customElements = fields.custom;
    return item;
}

} // namespace

AppcastReader::Result AppcastReader::read(const QByteArray &feed)
{
    Result result;
    QXmlStreamReader reader(feed);
    int depth = 0;
    int itemDepth = 0; // depth of the open <item>, 0 outside one
    ItemFields fields;
    ItemChild child;

    auto fail = [&result](const QString &error) {
        result.items.clear();
        result.error = error;
        return result;
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // In a usual feed rss is depth 1, channel 2, item 3 and the item's children 4, which
            // leaves room for markup nested inside a child.
            if (++depth > maxDepth)
                return fail(QStringLiteral("The appcast is nested too deeply"));
            if (itemDepth == 0 && reader.qualifiedName() == QLatin1String("item")) {
                itemDepth = depth;
                fields = ItemFields();
            } else if (itemDepth != 0 && depth == itemDepth + 1) {
                child = ItemChild{reader.qualifiedName().toString(), QString(), false};
                if (child.name == QLatin1String("enclosure"))
                    takeEnclosure(reader.attributes(), fields);
            } else if (itemDepth != 0) {
                child.hasElements = true;
            }
            break;
        case QXmlStreamReader::Characters:
            if (itemDepth != 0 && depth == itemDepth + 1) {
                // The reader may deliver one text in several pieces, so they are joined and the
                // limit is checked after each.
                child.text += reader.text();
                if (child.text.size() > maxTextLength)
                    return fail(QStringLiteral("An appcast element is too long"));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (itemDepth != 0 && depth == itemDepth + 1) {
                takeChild(child, fields);
            } else if (itemDepth != 0 && depth == itemDepth) {
                itemDepth = 0;
                if (std::optional<AppcastItem> item = itemFrom(fields)) {
                    // Releases dropped by itemFrom do not count: 200 accepted ones pass, and one
                    // more fails the whole feed.
                    if (result.items.size() >= maxItems)
                        return fail(QStringLiteral("The appcast has too many items"));
                    result.items.append(*item);
                }
            }
            // Lowered last, because the tests above need the depth of the element that is closing.
            --depth;
            break;
        default: break;
        }
    }
    // Malformed XML also ends the loop, so releases read before the error are discarded here.
    if (reader.hasError())
        return fail(QStringLiteral("The appcast is not valid XML: ") + reader.errorString());
    return result;
}

} // namespace wenu
