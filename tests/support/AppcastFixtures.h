/*
 * Builds Sparkle update feeds as UTF-8 bytes: appcastItem() renders one release, and appcast()
 * wraps the joined items in the rss and channel elements that declare the prefixes.
 */
#pragma once

#include <QByteArray>
#include <QString>

// An appcast with one item per call of item(), in the Sparkle layout.
inline QByteArray appcastItem(const QString &version, const QString &extra = QString(),
                              const QString &url = QStringLiteral("https://downloads.example.com/wenu.tar.gz"))
{
    // The three-argument arg() fills all markers in one pass, so a percent sequence inside extra
    // survives. Version 1.2 gives build 1.2.100.
    return QStringLiteral(R"(<item><title>Version %1</title>
<sparkle:version>%1.100</sparkle:version><sparkle:shortVersionString>%1</sparkle:shortVersionString>
<description><![CDATA[<p>Notes for %1</p>]]></description>
<enclosure url="%2" sparkle:version="%1.100" length="10" type="application/octet-stream"/>%3</item>)")
        .arg(version, url, extra)
        .toUtf8();
}

inline QByteArray appcast(const QByteArray &items)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" xmlns:wenu="https://wenu.app/appcast">
<channel><title>Wenu</title>)"
        + items + "</channel></rss>";
}
