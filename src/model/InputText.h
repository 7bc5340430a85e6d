#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace wenu {

// Rules the editors apply to typed text.

// Trims spaces and tabs only from both ends; other white space stays part of the text.
QString trimmedOfBlanks(const QString &text);

// How many characters a person sees (grapheme clusters): an emoji with its
// modifiers or a letter with combining marks counts once.
qsizetype perceivedLength(const QString &text);

// An optional '+' or '-' and one or more ASCII digits, nothing else, within the 64-bit range.
std::optional<qint64> parseWholeNumber(QStringView text);

} // namespace wenu
