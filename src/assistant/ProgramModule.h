#pragma once

#include <QLibrary>
#include <QString>

namespace wenu {

// A module of the program's own, loaded from one absolute path when first
// needed: its entry point makes a stack, the interface the program sees of
// the module. When it cannot be loaded, what it offers is unavailable and
// error() says why ("speech is unavailable: …", logged once); nothing else changes.
class ProgramModule
{
public:
    // feature names what is unavailable without it ("speech").
    ProgramModule(QString modulePath, const char *entryName, QString feature);
    ProgramModule(const ProgramModule &) = delete;
    ProgramModule &operator=(const ProgramModule &) = delete;

    // The running program's module of that name, never one found on a search
    // path: beside the program (a build tree), else in the program's library
    // folder as installed.
    static QString forProgram(const char *moduleFileName);

    const QString &path() const { return m_path; }
    bool isLoaded() const { return m_library.isLoaded(); }
    // Empty until a load failed.
    const QString &error() const { return m_error; }
    // Unmaps the module (once no other handle holds it); the next load maps
    // it again. Nothing its stack made may be left.
    void unload();

protected:
    // The stack the entry point makes for interfaceVersion, kept in cached;
    // null when the module cannot be loaded or was built for another version.
    template <typename Stack>
    Stack *made(Stack *&cached, int interfaceVersion)
    {
        if (cached && isLoaded())
            return cached;
        cached = nullptr;
        if (const auto make = reinterpret_cast<Stack *(*)(int)>(entry())) {
            cached = make(interfaceVersion);
            if (!cached)
                fail(QStringLiteral("the module at %1 was built for another version").arg(m_path));
        }
        return cached;
    }

private:
    // The entry point, loading the module first; null when it cannot. Tried
    // once until unloaded.
    QFunctionPointer entry();
    // Gives up on the module loaded, for why.
    void fail(const QString &why);

    QString m_path;
    const char *m_entryName;
    QString m_feature;
    QLibrary m_library;
    QFunctionPointer m_entry = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace wenu
