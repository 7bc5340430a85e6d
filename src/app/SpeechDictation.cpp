/*
 * Forwards dictation calls to a speech recognizer that is created on demand. Only
 * requestPermissions() and startListening() create it, through recognizer(); the getters and
 * stopListening() work without one and then report not listening, an empty text, or do nothing.
 * Once created, it stays until destruction and its signals are passed on.
 */
#include "app/SpeechDictation.h"

#include "assistant/SpeechPlatform.h"
#include "assistant/SpeechRecognizer.h"

namespace wenu {

SpeechDictation::SpeechDictation(PlatformFactory makePlatform, QObject *parent)
    : panel::DictationSource(parent)
    , m_makePlatform(std::move(makePlatform))
{ }

// The recognizer goes before the platform it uses.
SpeechDictation::~SpeechDictation()
{
    m_recognizer.reset();
}

SpeechRecognizer &SpeechDictation::recognizer()
{
    // The platform must exist first, as the recognizer is built on a reference to it. Later calls
    // return the same pair, so the signals are connected once.
    if (!m_recognizer) {
        m_platform = m_makePlatform();
        m_recognizer = std::make_unique<SpeechRecognizer>(*m_platform);
        connect(m_recognizer.get(), &SpeechRecognizer::isListeningChanged, this, &DictationSource::isListeningChanged);
        connect(m_recognizer.get(), &SpeechRecognizer::recognizedTextChanged, this,
                &DictationSource::recognizedTextChanged);
    }
    return *m_recognizer;
}

bool SpeechDictation::isListening() const
{
    return m_recognizer && m_recognizer->isListening();
}
QString SpeechDictation::recognizedText() const
{
    return m_recognizer ? m_recognizer->recognizedText() : QString();
}

QCoro::Task<bool> SpeechDictation::requestPermissions()
{
    co_return co_await recognizer().requestPermissions();
}

void SpeechDictation::startListening()
{
    recognizer().startListening();
}

void SpeechDictation::stopListening()
{
    if (m_recognizer)
        m_recognizer->stopListening();
}

} // namespace wenu
