/*
 * An address passes the length and @ count checks first, then is cut at its single @ and judged by
 * one pattern for the local part and another for each dot-separated label of the domain.
 */
#include "devstack/auth/EmailAddress.h"

#include <QRegularExpression>

namespace wenu::devstack {

namespace {

constexpr qsizetype maximumLength = 255;
constexpr qsizetype maximumLocalLength = 64;

} // namespace

bool EmailAddress::isValid(const QString &address)
{
    if (address.size() > maximumLength || address.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    static const QRegularExpression localShape(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+$"));
    // One character, then at most 61 + 1 more, makes 63 per label; a hyphen can stand neither
    // first nor last.
    static const QRegularExpression labelShape(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (local.isEmpty() || local.size() > maximumLocalLength || !localShape.match(local).hasMatch())
        return false;
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (!labelShape.match(label).hasMatch())
            return false;
    }
    return true;
}

} // namespace wenu::devstack
