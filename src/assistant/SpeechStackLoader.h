#pragma once

#include <QLibrary>
#include <QString>

#include <memory>

namespace wenu {

class SpeechPlatform;
class SpeechStack;

// Loads the speech module from one absolute path on first use and keeps it
// loaded. When it cannot be loaded, speech is unavailable and error() says why;
// nothing else changes.
class SpeechStackLoader
{
public:
    static constexpr const char *moduleFileName = "wenu-speech.so";

    explicit SpeechStackLoader(QString modulePath);
    SpeechStackLoader(const SpeechStackLoader &) = delete;
    SpeechStackLoader &operator=(const SpeechStackLoader &) = delete;

    // The running program's module, never one found on a search path: beside the
    // program (a build tree), else in the program's library folder as installed.
    static QString forProgram();

    // Null when the module is missing or unusable; tried once.
    SpeechStack *stack();
    // The stack's platform, or one that reports speech as restricted.
    std::unique_ptr<SpeechPlatform> makePlatform();
    // Empty until a load failed: "speech is unavailable: …".
    const QString &error() const { return m_error; }

private:
    QString m_path;
    QLibrary m_library;
    SpeechStack *m_stack = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace wenu
