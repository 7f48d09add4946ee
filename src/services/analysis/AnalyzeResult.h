#pragma once

#include "models/VellaroResponse.h"
#include "services/analysis/FailureType.h"

#include <optional>

// A draft or the reason there is none; never both.
class AnalyzeResult {
public:
    static AnalyzeResult success(VellaroResponse response) {
        return AnalyzeResult(std::move(response), FailureType::unknown);
    }
    static AnalyzeResult failed(FailureType failure) {
        return AnalyzeResult(std::nullopt, failure);
    }

    bool isSuccess() const { return m_response.has_value(); }
    const std::optional<VellaroResponse>& response() const { return m_response; }
    // Meaningful only when there is no response.
    FailureType failure() const { return m_failure; }

private:
    AnalyzeResult(std::optional<VellaroResponse> response, FailureType failure)
        : m_response(std::move(response))
        , m_failure(failure) {}
    std::optional<VellaroResponse> m_response;
    FailureType m_failure;
};
