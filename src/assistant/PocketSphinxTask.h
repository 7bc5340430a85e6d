#pragma once

#include "assistant/RecognitionTask.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace wenu {

class PocketSphinxModel;
class PocketSphinxRequest;

// Decodes one request on its own thread: a partial result whenever the best
// hypothesis changes, a final one when the speaker pauses after speaking or
// the audio ends. Cancelling ends it without a last result; destroying it
// waits for the thread, after which it reports nothing.
class PocketSphinxTask final : public RecognitionTask
{
public:
    PocketSphinxTask(PocketSphinxModel &model, std::shared_ptr<PocketSphinxRequest> request, ReportHandler handler);
    ~PocketSphinxTask() override;

    void cancel() override;

private:
    void run();

    PocketSphinxModel &m_model;
    std::shared_ptr<PocketSphinxRequest> m_request;
    ReportHandler m_handler;
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
};

} // namespace wenu
