/*
 * Implements the `health` command by opening a CLI session, running the app state's health check
 * to completion and building a readiness report from the health states and a redaction count. The
 * redaction count comes from the selected project's snapshot, or is 0 with none selected. The
 * report prints either as one JSON object or as text lines per item followed by the label and
 * summary. The exit code follows readiness.
 */
#include "cli/SessionCommands.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"
#include "core/TerminalText.h"
#include "services/projects/FileService.h"
#include "services/stores/ProductHealthService.h"

namespace {

// A missing action label becomes JSON null rather than an absent key, so every item object carries
// the same five keys.
Json itemJson(const ProductHealthItem& item) {
    Json out = Json::object();
    out["area"] = json::toStd(enumNames::name(item.area));
    out["severity"] = json::toStd(enumNames::name(item.severity));
    out["title"] = json::toStd(item.title);
    out["detail"] = json::toStd(item.detail);
    out["actionLabel"] = item.actionLabel ? Json(json::toStd(*item.actionLabel)) : Json();
    return out;
}

int runHealth(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    AppState& state = session->state();
    // Probes only what is configured: Gemini with a key (or the mock), the verifier with its
    // endpoint and key.
    async::runToEnd(state.runHealthCheck());
    // The privacy line counts what redaction removed from the selected project, as the
    // privacy tab does once the project is loaded.
    int redacted = 0;
    // Without a selected project the count stays 0; otherwise the snapshot load is driven to
    // completion before the report is built.
    if (const auto project = state.selectedProject())
        redacted = async::runToEnd(FileService::loadProjectSnapshot(project->projectPath(), {}))
                       .redactedCount;
    const ProductHealthReport report = ProductHealthService::build(state.health(), redacted);

    // The raw health states go out next to the built report, so a script sees both the inputs and
    // the verdict.
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["gemini"] = json::toStd(enumNames::name(state.health().gemini));
        out["verification"] = json::toStd(enumNames::name(state.health().verification));
        Json items = Json::array();
        for (const auto& item : report.items())
            items.push_back(itemJson(item));
        out["items"] = items;
        out["severity"] = json::toStd(enumNames::name(report.severity()));
        out["label"] = json::toStd(report.label());
        out["readyForAnalysis"] = report.readyForAnalysis();
        out["summary"] = json::toStd(report.summary());
        c.printJson(out);
    } else {
        // Each item takes two lines, with the detail indented by four spaces under its title.
        for (const auto& item : report.items())
            c.out << terminalText::safe(item.title) << "\n    " << terminalText::safe(item.detail)
                  << "\n";
        c.out << "\n" << report.label() << ": " << report.summary() << "\n";
    }
    // A session that fails to open also returns 1, so the exit code alone does not tell that case
    // from "not ready".
    return report.readyForAnalysis() ? 0 : 1;
}

} // namespace

CliCommand healthCommand() {
    CliCommand health{QStringLiteral("health"),
                      {},
                      QStringLiteral("the readiness report: Gemini, the verifier and privacy"),
                      {userOption(), jsonOption()}};
    health.details = QStringLiteral(
        "Gemini is asked only with a key set (mock mode needs none), the verifier only with\n"
        "its endpoint and key set. Exits 1 when something blocks analysis.\n");
    health.run = runHealth;
    return health;
}
