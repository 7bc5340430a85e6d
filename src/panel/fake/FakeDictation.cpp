/*
 * Plays a recogniser from public fields: starting clears the old text and signals, unless canStart
 * is off or it is already listening.
 */
#include "panel/fake/FakeDictation.h"

namespace wenu::panel {

QCoro::Task<bool> FakeDictation::requestPermissions()
{
    co_return allowed;
}

void FakeDictation::startListening()
{
    // Counted before the check, so refused starts count too.
    ++starts;
    if (!canStart || listening)
        return;
    text.clear();
    setListening(true);
}

void FakeDictation::stopListening()
{
    if (listening)
        setListening(false);
}

void FakeDictation::hear(const QString &words)
{
    text = words;
    Q_EMIT recognizedTextChanged();
}

void FakeDictation::setListening(bool value)
{
    listening = value;
    Q_EMIT isListeningChanged();
}

} // namespace wenu::panel
