#pragma once

#include "assistant/AccessTokenSource.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu::test {

// A token source with a fixed answer; counts how often it was asked.
class FixedTokenSource : public AccessTokenSource
{
public:
    explicit FixedTokenSource(std::optional<QString> token)
        : token(std::move(token))
    { }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        ++asked;
        // A copy: co_return would move from the member.
        const std::optional<QString> answer = token;
        co_return answer;
    }

    std::optional<QString> token;
    int asked = 0;
};

} // namespace wenu::test
