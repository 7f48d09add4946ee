/*
 * Reports the status of the generation and verification services by running each optional probe
 * under one time limit. forModels builds a probe only for a service that is set up, and
 * forMockMode skips probing altogether.
 */
#include "services/analysis/HealthCheckService.h"

#include "core/Async.h"
#include "services/analysis/AzureOpenAIClient.h"
#include "services/analysis/PromptModel.h"

namespace {

// A missing probe reads unconfigured. Only an answer that arrived and is true reads healthy;
// false, no answer, or anything raised reads degraded.
QCoro::Task<ServiceStatus> probe(std::optional<HealthCheckService::Probe> p,
                                 std::chrono::milliseconds limit) {
    if (!p)
        co_return ServiceStatus::unconfigured;
    try {
        const auto answer = co_await async::withTimeout((*p)(), limit);
        co_return answer&&* answer ? ServiceStatus::healthy : ServiceStatus::degraded;
    } catch (...) {
        co_return ServiceStatus::degraded;
    }
}

} // namespace

HealthCheckService::HealthCheckService(std::optional<Probe> gemini,
                                       std::optional<Probe> verification,
                                       std::chrono::milliseconds limit)
    : m_gemini(std::move(gemini))
    , m_verification(std::move(verification))
    , m_limit(limit) {}

HealthCheckService HealthCheckService::forModels(PromptModel& model, AzureOpenAIClient& verifier) {
    std::optional<Probe> gemini;
    if (model.hasApiKey())
        gemini = Probe([&model] { return model.healthCheck(); });
    std::optional<Probe> verification;
    if (verifier.isConfigured())
        verification = Probe([&verifier] { return verifier.healthCheck(); });
    return HealthCheckService(std::move(gemini), std::move(verification));
}

HealthCheckService HealthCheckService::forMockMode() {
    HealthCheckService service(std::nullopt, std::nullopt);
    service.m_mockMode = true;
    return service;
}

QCoro::Task<AppHealth> HealthCheckService::check() {
    if (m_mockMode)
        co_return AppHealth{ServiceStatus::notUsed, ServiceStatus::notUsed};
    // Tasks start at once, so both probes run while we wait for the first.
    auto gemini = probe(m_gemini, m_limit);
    auto verification = probe(m_verification, m_limit);
    AppHealth health;
    // Since both tasks already run, the total wait is about the longer probe, up to m_limit (8000
    // ms by default), not the sum.
    health.gemini = co_await std::move(gemini);
    health.verification = co_await std::move(verification);
    co_return health;
}
