#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace wenu::panel {

// The speech recogniser as the chat's voice input sees it. It may stop by
// itself (final result, error); isListeningChanged tells.
class DictationSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isListening() const = 0;
    virtual QString recognizedText() const = 0;
    // True when microphone and recognition are both allowed.
    virtual QCoro::Task<bool> requestPermissions() = 0;
    // Resets the text and starts listening, unless it cannot (it says why in the log).
    virtual void startListening() = 0;
    virtual void stopListening() = 0;

Q_SIGNALS:
    void isListeningChanged();
    void recognizedTextChanged();
};

} // namespace wenu::panel
