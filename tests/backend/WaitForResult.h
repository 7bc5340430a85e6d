#pragma once

#include "backend/rest/RestResult.h"

#include <QCoro/QCoroTask>

#include <optional>

using namespace wenu;

// QCoro::waitFor needs a default-constructible result, which RestResult
// deliberately is not.
inline RestResult waitForResult(QCoro::Task<RestResult> task)
{
    auto wrapped = [](QCoro::Task<RestResult> inner) -> QCoro::Task<std::optional<RestResult>> {
        co_return co_await std::move(inner);
    };
    return *QCoro::waitFor(wrapped(std::move(task)));
}
