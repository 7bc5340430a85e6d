#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace wenu {

// The choices of a picker or dropdown: option values, how each is captioned,
// and (for dropdowns) how two values are recognised as the same option.
struct OptionList
{
    QList<QVariant> options;
    std::function<QString(const QVariant &)> label = [](const QVariant &v) { return v.toString(); };
    std::function<QVariant(const QVariant &)> identifier = [](const QVariant &v) { return v; };

    QString labelOf(const QVariant &option) const { return label(option); }
    bool sameOption(const QVariant &a, const QVariant &b) const { return identifier(a) == identifier(b); }
};

} // namespace wenu
