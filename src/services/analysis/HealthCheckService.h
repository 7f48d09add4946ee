#pragma once

#include "models/AppHealth.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class AzureOpenAIClient;
class PromptModel;

// Probes the two model services once, side by side.
class HealthCheckService {
public:
    using Probe = std::function<QCoro::Task<bool>()>;
    static constexpr std::chrono::milliseconds kProbeLimit{8000};

    HealthCheckService(std::optional<Probe> gemini, std::optional<Probe> verification,
                       std::chrono::milliseconds limit = kProbeLimit);

    // No Gemini probe without a key (the report then says "Not set up"), and no verification
    // probe unless that client is configured.
    static HealthCheckService forModels(PromptModel& model, AzureOpenAIClient& verifier);
    // Mock mode: nothing is probed; both services read `notUsed`.
    static HealthCheckService forMockMode();

    QCoro::Task<AppHealth> check();

private:
    std::optional<Probe> m_gemini;
    std::optional<Probe> m_verification;
    std::chrono::milliseconds m_limit;
    bool m_mockMode = false;
};
