/*
 * Presents the update service to the page without keeping a copy of its state: each getter asks
 * the service afresh, and the service's changed signal is passed on as the cue to read again. User
 * actions go back to the service, with the dismissing ones stopped while the update is forced. The
 * release notes are turned from HTML into plain text on each request.
 */
#include "shell/update/UpdatePrompt.h"

#include "base/Log.h"
#include "shell/update/UpdateService.h"

#include <QRegularExpression>

namespace wenu {

UpdatePrompt::UpdatePrompt(UpdateService &service, std::function<void()> onDismiss, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_onDismiss(std::move(onDismiss))
{
    connect(&service, &UpdateService::changed, this, &UpdatePrompt::changed);
}

QString UpdatePrompt::title() const
{
    return isForced() ? QStringLiteral("Update Required") : QStringLiteral("Update Available");
}

QString UpdatePrompt::currentVersion() const
{
    return m_service.currentVersion();
}

QString UpdatePrompt::newVersion() const
{
    return m_service.latestVersion().value_or(QStringLiteral("—"));
}

QString UpdatePrompt::releaseNotes() const
{
    return plainTextReleaseNotes(m_service.releaseNotes());
}

std::optional<QString> UpdatePrompt::errorMessage() const
{
    return m_service.errorMessage();
}

bool UpdatePrompt::isForced() const
{
    return m_service.isForceUpdate();
}

bool UpdatePrompt::isUpdateEnabled() const
{
    return !m_service.isInstallingUpdate();
}

void UpdatePrompt::updateNow()
{
    // Disabled from one press until the service reports the browser's launch or a failure.
    if (!isUpdateEnabled())
        return;
    logLine(QStringLiteral("🔄"), QStringLiteral("Installing update..."));
    m_service.installUpdate();
}

void UpdatePrompt::skipForNow()
{
    dismiss();
}

void UpdatePrompt::later()
{
    // dismiss() tests this too; testing it first keeps a refused tap out of the log.
    if (!canDismiss())
        return;
    logLine(QStringLiteral("🔄"), QStringLiteral("Later button tapped"));
    dismiss();
}

void UpdatePrompt::dismiss()
{
    // The controls are absent for a forced update; a stray call does nothing.
    if (!canDismiss())
        return;
    // The dismissal may take the page, and this prompt with it, off the screen.
    const std::function<void()> onDismiss = m_onDismiss;
    // This emits changed() before it returns if the dismissal is new, so from here on the code
    // uses the local copy and no member.
    m_service.dismissUpdate();
    if (onDismiss)
        onDismiss();
}

QString UpdatePrompt::plainTextReleaseNotes(const std::optional<QString> &notes)
{
    const QString fallback = QStringLiteral("• Bug fixes and improvements");
    if (!notes || notes->isEmpty())
        return fallback;
    QString text = *notes;
    static const std::pair<const char *, const char *> replacements[] = {
        {"<br>", "\n"}, {"<br/>", "\n"},   {"<br />", "\n"},  {"</p>", "\n\n"}, {"</li>", "\n"},
        {"<li>", "• "}, {"</h1>", "\n\n"}, {"</h2>", "\n\n"}, {"</h3>", "\n"},
    };
    // Line breaks and bullets have to be placed before the tags are stripped. The match is exact:
    // a <li> with attributes gets no bullet and is merely removed below.
    for (const auto &[from, to] : replacements)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    static const QRegularExpression tagPattern(QStringLiteral("<[^>]+>"));
    // Each removal shifts the text and outdates the match's offsets, hence the new search. A "<"
    // with no ">" after it stays.
    for (QRegularExpressionMatch match = tagPattern.match(text); match.hasMatch(); match = tagPattern.match(text))
        text.remove(match.capturedStart(), match.capturedLength());
    static const std::pair<const char *, const char *> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "},
    };
    // Entities are decoded after the stripping, so "&lt;b&gt;" survives as the visible text "<b>"
    // instead of being removed as a tag.
    for (const auto &[from, to] : entities)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    text = text.mid(begin, end - begin);
    // One pass does not join a long run: five line breaks become four, then three, then two.
    while (text.contains(QLatin1String("\n\n\n")))
        text.replace(QLatin1String("\n\n\n"), QLatin1String("\n\n"));
    // Notes made of nothing but tags or blanks end up empty here and get the fallback as well.
    return text.isEmpty() ? fallback : text;
}

} // namespace wenu
