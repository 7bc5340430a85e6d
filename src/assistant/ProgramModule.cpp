/*
 * Finds, loads and gives up a shared library, keeping the outcome of the attempt. entry() does the
 * work once; success and failure are both remembered until unload(), so a missing module is not
 * probed again at each request. fail() clears the entry point before unmapping the code it points
 * into, and records the reason.
 */
#include "assistant/ProgramModule.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace wenu {

// entryName is kept as a bare pointer, so the text must outlive this object; a string literal
// does.
ProgramModule::ProgramModule(QString modulePath, const char *entryName, QString feature)
    : m_path(std::move(modulePath))
    , m_entryName(entryName)
    , m_feature(std::move(feature))
{ }

QString ProgramModule::forProgram(const char *moduleFileName)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.absoluteFilePath(QString::fromLatin1(moduleFileName));
    const QString installed = QDir::cleanPath(programFolder.absoluteFilePath(
        QStringLiteral(WENU_MODULE_DIR_FROM_PROGRAM "/") + QString::fromLatin1(moduleFileName)));
    // The installed path is chosen only when it exists and the one beside the program does not;
    // with neither, the path beside is returned and entry() reports it missing.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

QFunctionPointer ProgramModule::entry()
{
    if (m_tried)
        return m_entry;
    m_tried = true;
    if (!QFileInfo(m_path).isAbsolute()) {
        // A bare name would send dlopen along the library search path.
        fail(QStringLiteral("the module path is not absolute: ") + m_path);
    } else if (!QFileInfo::exists(m_path)) {
        fail(QStringLiteral("no module at ") + m_path);
    } else {
        m_library.setFileName(m_path);
        m_entry = m_library.load() ? m_library.resolve(m_entryName) : nullptr;
        // Qt says only "Unknown error" for a missing symbol.
        if (!m_library.isLoaded())
            fail(m_library.errorString());
        else if (!m_entry)
            fail(QStringLiteral("%1 has no entry point %2").arg(m_path, QLatin1String(m_entryName)));
    }
    return m_entry;
}

void ProgramModule::fail(const QString &why)
{
    m_entry = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
    m_error = QStringLiteral("%1 is unavailable: %2").arg(m_feature, why);
    logLine(QStringLiteral("❌"), escapedForLog(m_error));
}

void ProgramModule::unload()
{
    m_entry = nullptr;
    m_tried = false;
    if (m_library.isLoaded())
        m_library.unload();
}

} // namespace wenu
