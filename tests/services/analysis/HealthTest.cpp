/*
 * Tests startup health probing and the readiness report built from its result. HealthCheckService
 * takes an optional probe per service, each a callable returning a coroutine task, and runs them
 * under a shared time limit. It maps each answer, exception, absence or timeout to a ServiceStatus
 * in an AppHealth. ProductHealthService::build turns such an AppHealth plus a count of redacted
 * secrets into a label, a summary and report items. The await helper blocks the test until a task
 * finishes.
 */
#include "services/analysis/HealthCheckService.h"
#include "services/stores/ProductHealthService.h"

#include "TestSupport.h"
#include "core/Async.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// Sleeps first so the probe takes measurable time against the service's limit.
QCoro::Task<bool> answerAfter(bool answer, std::chrono::milliseconds after) {
    co_await async::sleep(after);
    co_return answer;
}

// Throws after the delay so the service sees a probe that fails instead of answering.
QCoro::Task<bool> failAfter(std::chrono::milliseconds after) {
    co_await async::sleep(after);
    throw std::runtime_error("down");
}

// Plain lambdas that call coroutine functions: a probe cut off by the limit runs on after the
// lambda is gone, so it must not live in the lambda's captures.
HealthCheckService::Probe answering(bool answer, std::chrono::milliseconds after = 0ms) {
    return [answer, after] { return answerAfter(answer, after); };
}

TEST(HealthCheck, ProbesRunSideBySideAndAreCutOff) {
    const HealthCheckService::Probe failing = [] { return failAfter(1ms); };
    struct Case {
        std::optional<HealthCheckService::Probe> gemini;
        std::optional<HealthCheckService::Probe> verification;
        AppHealth expected;
    };
    // An absent probe reads as unconfigured. A false answer, a thrown exception, or a probe still
    // running at the 200 ms limit (5 s here) each read as degraded.
    const Case cases[] = {
        {answering(true), std::nullopt, {ServiceStatus::healthy, ServiceStatus::unconfigured}},
        {answering(false), failing, {ServiceStatus::degraded, ServiceStatus::degraded}},
        {std::nullopt, answering(true, 5s), {ServiceStatus::unconfigured, ServiceStatus::degraded}},
    };
    for (const Case& c : cases) {
        HealthCheckService service(c.gemini, c.verification, 200ms);
        EXPECT_EQ(await(service.check()), c.expected);
    }
    // Two probes of 150 ms each finish inside a 200 ms limit only when they run together.
    HealthCheckService both(answering(true, 150ms), answering(true, 150ms), 200ms);
    // Taken one after the other, the two probes would need 300 ms, past the limit.
    EXPECT_EQ(await(both.check()), (AppHealth{ServiceStatus::healthy, ServiceStatus::healthy}));
}

TEST(ProductHealth, ReadinessReport) {
    struct Case {
        AppHealth health;
        int redacted;
        QString label;
        QString summary;
        bool ready;
    };
    // An unconfigured or degraded first slot blocks analysis, while a degraded second slot gives a
    // warning but stays ready. Non-blocking unconfigured and unknown slots count as optional
    // notes, hence 2 notes for two unknowns. Every case here yields three items.
    const Case cases[] = {
        {{ServiceStatus::healthy, ServiceStatus::unconfigured},
         0,
         "Ready with notes",
         "Core flow is ready; 1 optional note available.",
         true},
        {{ServiceStatus::unconfigured, ServiceStatus::unconfigured},
         0,
         "Blocked",
         "1 blocking issue before reliable analysis.",
         false},
        {{ServiceStatus::degraded, ServiceStatus::degraded},
         0,
         "Blocked",
         "1 blocking issue before reliable analysis.",
         false},
        {{ServiceStatus::healthy, ServiceStatus::degraded},
         0,
         "Limited",
         "1 warning needs attention.",
         true},
        {{ServiceStatus::healthy, ServiceStatus::healthy},
         2,
         "Ready",
         "Gemini, project context, privacy, and sync checks look ready.",
         true},
        {{ServiceStatus::unknown, ServiceStatus::unknown},
         0,
         "Ready with notes",
         "Core flow is ready; 2 optional notes available.",
         true},
    };
    for (const Case& c : cases) {
        const auto report = ProductHealthService::build(c.health, c.redacted);
        EXPECT_EQ(report.label(), c.label);
        EXPECT_EQ(report.summary(), c.summary);
        EXPECT_EQ(report.readyForAnalysis(), c.ready);
        ASSERT_EQ(report.items().size(), 3);
    }
    // Items come in a fixed order: AI analysis, quality verification, then a privacy item whose
    // detail counts redacted secrets in singular or plural wording.
    const auto unconfigured =
        ProductHealthService::build({ServiceStatus::unconfigured, ServiceStatus::unconfigured}, 1);
    EXPECT_EQ(unconfigured.items()[0].title, "AI analysis: Not set up");
    EXPECT_EQ(unconfigured.items()[0].actionLabel, QStringLiteral("Set up"));
    EXPECT_EQ(unconfigured.items()[1].title, "Quality verification: Optional");
    EXPECT_EQ(unconfigured.items()[2].detail, "1 potential secret was removed before model input.");
    EXPECT_EQ(ProductHealthService::build({}, 2).items()[2].detail,
              "2 potential secrets were removed before model input.");
    // With nothing redacted, the privacy item carries a different title.
    EXPECT_EQ(ProductHealthService::build({}, 0).items()[2].title, "Privacy guard active");
}

} // namespace
