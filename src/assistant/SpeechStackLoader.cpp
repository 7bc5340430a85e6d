/*
 * Picks the path of the speech module, loads it through QLibrary and turns the outcome into a
 * platform. makePlatform() goes through stack(), so a call to either one can trigger the load. The
 * outcome stays in m_stack and m_error, and later calls reuse it without going back to the disk.
 */
#include "assistant/SpeechStackLoader.h"

#include "assistant/SpeechStack.h"
#include "assistant/UnavailableSpeechPlatform.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace wenu {

SpeechStackLoader::SpeechStackLoader(QString modulePath)
    : m_path(std::move(modulePath))
{ }

QString SpeechStackLoader::forProgram()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.absoluteFilePath(QString::fromLatin1(moduleFileName));
    const QString installed = QDir::cleanPath(programFolder.absoluteFilePath(
        QStringLiteral(WENU_SPEECH_MODULE_FROM_PROGRAM "/") + QString::fromLatin1(moduleFileName)));
    // The installed path is chosen only when it exists and nothing lies beside the program. With
    // neither present, the path beside the program is returned, so the load error names that one.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

SpeechStack *SpeechStackLoader::stack()
{
    if (m_tried)
        return m_stack;
    // Set before the attempt, so that a failed load is neither repeated nor logged again.
    m_tried = true;
    QString why;
    if (!QFileInfo(m_path).isAbsolute()) {
        // A bare name would send dlopen along the library search path.
        why = QStringLiteral("the module path is not absolute: ") + m_path;
    } else if (!QFileInfo::exists(m_path)) {
        why = QStringLiteral("no module at ") + m_path;
    } else {
        m_library.setFileName(m_path);
        // A null entry means either a failed load or a missing symbol; isLoaded() tells the two
        // apart below.
        const auto entry =
            m_library.load() ? reinterpret_cast<SpeechStackEntry>(m_library.resolve(speechStackEntryName)) : nullptr;
        // Qt says only "Unknown error" for a missing symbol.
        if (!m_library.isLoaded())
            why = m_library.errorString();
        else if (!entry)
            why = QStringLiteral("%1 has no entry point %2").arg(m_path, QLatin1String(speechStackEntryName));
        else if (!(m_stack = entry(speechStackInterfaceVersion)))
            why = QStringLiteral("the module at %1 was built for another version").arg(m_path);
    }
    if (!m_stack) {
        m_error = QStringLiteral("speech is unavailable: ") + why;
        logLine(QStringLiteral("❌"), escapedForLog(m_error));
    }
    return m_stack;
}

std::unique_ptr<SpeechPlatform> SpeechStackLoader::makePlatform()
{
    if (SpeechStack *loaded = stack())
        return loaded->makePlatform();
    return std::make_unique<UnavailableSpeechPlatform>();
}

} // namespace wenu
