/*
 * Builds the readiness report from three items in a fixed order: AI analysis, second-model
 * verification and the privacy guard. Each item carries an area, severity, title, detail and an
 * optional action label. The first two items map a ServiceStatus through a switch, and the third
 * depends on the count of redacted secrets.
 */
#include "services/stores/ProductHealthService.h"

namespace {

ProductHealthItem geminiItem(ServiceStatus status) {
    using S = ProductHealthSeverity;
    const auto ai = ProductHealthArea::ai;
    // The unconfigured case breaks out to the return after the switch, which gives that item.
    switch (status) {
    case ServiceStatus::unknown:
        return {ai, S::info, QStringLiteral("AI analysis: Checking\u2026"),
                QStringLiteral("Running a quick connection check."), std::nullopt};
    case ServiceStatus::healthy:
        return {ai, S::ok, QStringLiteral("AI analysis: Connected"),
                QStringLiteral("Ready to analyze your screen and code."), std::nullopt};
    case ServiceStatus::degraded:
        // A degraded analysis service is critical and offers a Retry action. A degraded
        // verification is only a warning, because analysis still works without it.
        return {ai, S::critical, QStringLiteral("AI analysis: Unavailable"),
                QStringLiteral("Check your internet connection and try again."),
                QStringLiteral("Retry")};
    case ServiceStatus::notUsed:
        return {ai, S::ok, QStringLiteral("AI analysis: Mock mode"),
                QStringLiteral("Drafts are written on this device; nothing is sent to Gemini."),
                std::nullopt};
    case ServiceStatus::unconfigured:
        break;
    }
    // Without a key, live analysis cannot run, so this item is critical and offers "Set up".
    return {ai, S::critical, QStringLiteral("AI analysis: Not set up"),
            QStringLiteral("An API key is needed before live analysis."), QStringLiteral("Set up")};
}

ProductHealthItem verificationItem(ServiceStatus status) {
    using S = ProductHealthSeverity;
    const auto ai = ProductHealthArea::ai;
    switch (status) {
    case ServiceStatus::unknown:
        return {ai, S::info, QStringLiteral("Quality verification: Checking\u2026"),
                QStringLiteral("Status updates after the quick connection check."), std::nullopt};
    case ServiceStatus::healthy:
        return {ai, S::ok, QStringLiteral("Quality verification: Active"),
                QStringLiteral("A second model double-checks every result."), std::nullopt};
    case ServiceStatus::degraded:
        return {ai, S::warning, QStringLiteral("Quality verification: Limited"),
                QStringLiteral("Analysis still works; second-model checks may be skipped."),
                std::nullopt};
    case ServiceStatus::notUsed:
        return {ai, S::ok, QStringLiteral("Quality verification: Off in mock mode"),
                QStringLiteral("Mock mode sends nothing to the second model."), std::nullopt};
    case ServiceStatus::unconfigured:
        break;
    }
    // When verification is unconfigured, the item is only info with no action, because analysis
    // runs without a second model.
    return {ai, S::info, QStringLiteral("Quality verification: Optional"),
            QStringLiteral("Analysis works on its own; a second model can be added."),
            std::nullopt};
}

ProductHealthItem privacyItem(int redacted) {
    // Zero or a negative count gives the general message. A count of 1 gives "1 potential secret
    // was removed…", and 3 gives "3 potential secrets were removed…". Both cases stay at severity
    // ok.
    if (redacted <= 0)
        return {ProductHealthArea::privacy, ProductHealthSeverity::ok,
                QStringLiteral("Privacy guard active"),
                QStringLiteral("Project files are redacted locally before any model request."),
                std::nullopt};
    return {ProductHealthArea::privacy, ProductHealthSeverity::ok,
            QStringLiteral("Secrets redacted"),
            QString::number(redacted) + QStringLiteral(" potential ") +
                (redacted == 1 ? QStringLiteral("secret was") : QStringLiteral("secrets were")) +
                QStringLiteral(" removed before model input."),
            std::nullopt};
}

} // namespace

ProductHealthReport ProductHealthService::build(const AppHealth& health, int redactedCount) {
    // The report lists the items as analysis, verification, privacy, which is the order they are
    // shown in.
    return ProductHealthReport({geminiItem(health.gemini), verificationItem(health.verification),
                                privacyItem(redactedCount)});
}
