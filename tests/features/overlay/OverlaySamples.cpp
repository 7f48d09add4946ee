#include "OverlaySamples.h"

ResultsView::Inputs sampleResults(int promptLength) {
    ResultsView::Inputs in;
    in.response = VellaroResponse(
        QStringLiteral("In lib/features/cart/cart_controller.dart, round the order total once, "
                       "after discounts and tax, using the Money helper in lib/core/money.dart. "
                       "Keep CartSummary's public API unchanged, update "
                       "test/cart/cart_controller_test.dart with a case for a 15 % discount on "
                       "three items, and run flutter test before finishing."),
        {QStringLiteral("CartController.total rounds each line item and then the sum, so totals "
                        "can be off by a cent."),
         QStringLiteral("No test covers stacked discounts; the promo path is untested."),
         QStringLiteral("TaxService reads the rate from a cache that is never invalidated after "
                        "the region changes.")},
        std::nullopt);
    AnalysisTrace trace;
    trace.projectName = QStringLiteral("shop");
    trace.filesRead = 9;
    trace.filesSample = {"cart_controller.dart", "money.dart", "tax_service.dart",
                         "cart_summary.dart",    "promo.dart", "checkout_page.dart"};
    trace.redactedSecrets = 1;
    trace.verificationStatus = QStringLiteral("verified");
    trace.recommendedChecks = {"flutter test", "dart analyze"};
    in.trace = trace;
    QString prompt = in.response.improvedPrompt();
    while (prompt.size() < promptLength)
        prompt += QStringLiteral(" Then re-check ") + trace.filesSample[prompt.size() % 6] +
                  QStringLiteral(" and keep its behaviour for existing callers.");
    if (prompt.size() > in.response.improvedPrompt().size())
        in.response = in.response.copyWith(prompt.left(promptLength));
    in.auditReport = ProjectAuditReport(
        {ProjectAuditIssue(ProjectAuditCategory::security, ProjectAuditSeverity::high,
                           QStringLiteral("API key in source"), QString(),
                           QStringLiteral("lib/config.dart")),
         ProjectAuditIssue(ProjectAuditCategory::bug, ProjectAuditSeverity::warning,
                           QStringLiteral("setState after dispose"), QString(),
                           QStringLiteral("lib/checkout_page.dart"))});
    in.qualityReport = ResponseQualityReport({QStringLiteral("Names real project files")}, {}, {});
    in.verificationStatus = VerificationStatus::verified;
    return in;
}

OverlayOperations quietOperations() {
    OverlayOperations ops;
    ops.analyze = [](QString, AnalysisPreferences) -> QCoro::Task<> { co_return; };
    ops.editLastPrompt = [] {};
    ops.syncDetectedProjects = []() -> QCoro::Task<int> { co_return 0; };
    return ops;
}
