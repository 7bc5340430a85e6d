#pragma once

#include "base/Deferred.h"
#include "shell/update/UrlOpener.h"

#include <QList>

#include <optional>

// Records the addresses handed to the desktop. launch() answers with
// launchAnswer when the test set one (settled later: the launcher is still
// running), else at once with succeeds.
class RecordingUrlOpener : public wenu::UrlOpener
{
public:
    QCoro::Task<bool> launch(QUrl url) override
    {
        opened.append(url);
        if (launchAnswer)
            co_return co_await wenu::Deferred<bool>(*launchAnswer);
        co_return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
    std::optional<wenu::Deferred<bool>> launchAnswer;
};
