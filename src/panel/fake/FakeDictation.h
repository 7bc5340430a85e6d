#pragma once

#include "panel/ports/DictationSource.h"

namespace wenu::panel {

// A recogniser driven by its owner: it may refuse permission, fail to start,
// hear words and stop by itself.
class FakeDictation : public DictationSource
{
    Q_OBJECT

public:
    using DictationSource::DictationSource;

    bool isListening() const override { return listening; }
    QString recognizedText() const override { return text; }
    QCoro::Task<bool> requestPermissions() override;
    void startListening() override;
    void stopListening() override;

    void hear(const QString &words);
    void setListening(bool value);

    bool allowed = true;
    bool canStart = true;
    bool listening = false;
    QString text;
    int starts = 0;
};

} // namespace wenu::panel
