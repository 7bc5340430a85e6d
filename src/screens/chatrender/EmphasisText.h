#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace wenu {

// Plain text with the ranges drawn in the accent colour; nothing else is
// styled, so a reply can never bring markup, images or links of its own.
struct EmphasisText
{
    struct Range
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    QString text;
    QList<Range> emphasis; // in order, not overlapping, never empty

    bool operator==(const EmphasisText &) const = default;
};

// Each span between a pair of "**" markers is emphasised and the markers go;
// an unmatched "**" goes and the text after it stays plain. Single asterisks,
// underscores and every other markup stay as they are.
EmphasisText boldMarkdownText(QStringView text);

// The same rule for a text that grows at its end: each appended piece costs
// its own length, so the typewriter restyles nothing it already showed.
class EmphasisBuilder
{
public:
    void append(QStringView piece);
    // What boldMarkdownText gives for everything appended so far.
    EmphasisText result() const { return {m_text, m_closed}; }
    // The same in parts, without a copy. The text only grows, except that a
    // trailing "*" is taken back when a second one makes it a marker.
    const QString &text() const { return m_text; }
    const QList<EmphasisText::Range> &emphasis() const { return m_closed; }

private:
    void appendChar(QChar c);

    QString m_text;
    QList<EmphasisText::Range> m_closed;
    std::optional<qsizetype> m_openedAt;
    bool m_pendingStar = false; // the text ends in a "*" that may yet start a marker
};

} // namespace wenu
