#pragma once

#include "shell/update/UrlOpener.h"

#include <QList>

class RecordingUrlOpener : public wenu::UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};
