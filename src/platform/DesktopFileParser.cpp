#include "platform/DesktopFileParser.h"

#include <QList>

namespace wenu {

namespace {

QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        default: out.append(next); break;
        }
    }
    return out;
}

bool isTrue(const QString &value)
{
    return value.trimmed() == u"true";
}

} // namespace

ParsedDesktopFile parseDesktopFile(const QByteArray &contents, const QString &id, const QString &locale)
{
    ParsedDesktopFile parsed;
    parsed.entry.id = id;

    const QString language = locale.section(u'_', 0, 0);
    const QString fullLocale = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    QString plainName, languageName, localeName;
    bool inEntryGroup = false;

    const QList<QByteArray> lines = contents.split('\n');
    for (const QByteArray &rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntryGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescape(line.mid(equals + 1).trimmed());

        if (key == u"Type")
            parsed.isApplication = value == u"Application";
        else if (key == u"Name")
            plainName = value;
        else if (key == QStringLiteral("Name[%1]").arg(fullLocale))
            localeName = value;
        else if (key == QStringLiteral("Name[%1]").arg(language))
            languageName = value;
        else if (key == u"Icon")
            parsed.entry.iconName = value;
        else if (key == u"StartupWMClass")
            parsed.entry.startupWMClass = value;
        else if (key == u"NoDisplay")
            parsed.noDisplay = isTrue(value);
        else if (key == u"Hidden")
            parsed.hidden = isTrue(value);
    }

    parsed.entry.name = !localeName.isEmpty() ? localeName : !languageName.isEmpty() ? languageName : plainName;
    return parsed;
}

} // namespace wenu
