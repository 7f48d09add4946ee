/*
 * Implements the analyze, history and profile commands over the same services the main window
 * uses. Each handler takes its flags and options from the CliContext first, so c.args keeps only
 * the positional words. It then opens a Session: a Platform with the process environment, the
 * loaded config and the SQLite store under the data directory, plus the AppServices built on them.
 * analyze links and selects the folder inside this run, waits for the analysis to end and prints
 * the result. In a dry run a CapturingPromptModel replaces the model, and the first prompt it
 * receives is printed instead.
 */
#include "cli/AnalysisCommands.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "core/Async.h"
#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/analysis/PromptModel.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/HistoryService.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Stands in for the model in a dry run: keeps the request it is given and answers nothing.
class CapturingPromptModel final : public PromptModel {
public:
    // The string is not owned: the caller must keep it alive for as long as this model can be
    // asked.
    explicit CapturingPromptModel(QString* captured)
        : m_captured(captured) {}
    QCoro::Task<std::optional<QString>> generate(QString prompt) override {
        // Only the first prompt is kept; any later call leaves the captured text as it is.
        if (m_captured->isEmpty())
            *m_captured = prompt;
        // No answer comes back, so nothing is ever sent to a real model in a dry run.
        co_return std::nullopt;
    }
    // The model always reports a healthy check and a key, so neither stands in the way of building
    // the request.
    QCoro::Task<bool> healthCheck() override { co_return true; }
    bool hasApiKey() const override { return true; }
    QString modelLabel() const override { return QStringLiteral("dry-run"); }

private:
    QString* m_captured;
};

// The window-side services for the CLI, over the data directory in use.
struct Session {
    // Declared before services, so it is destroyed after them (members are destroyed in reverse
    // order) and outlives the services built from it.
    Platform platform;
    std::unique_ptr<AppServices> services;
};

// Returns null when the store cannot be opened, after printing why; a config warning is printed
// but does not stop it. A given model replaces the default one, and the --user option is taken
// from the context here.
std::unique_ptr<Session> openSession(CliContext& c, bool mock,
                                     std::unique_ptr<PromptModel> model = {}) {
    auto session = std::make_unique<Session>();
    Platform& p = session->platform;
    p.environment = std::make_unique<ProcessEnvironment>();
    QString warning;
    p.config = ConfigStore(*p.environment).load(&warning);
    if (!warning.isEmpty())
        c.err << warning << "\n";
    // --mock can only turn mock mode on; without it the loaded config decides.
    if (mock)
        p.config.mockMode = true;
    auto store = SqliteBoxStore::open(c.dataDir);
    if (!store) {
        c.err << store.error() << "\n";
        return nullptr;
    }
    p.boxes = std::move(store.value());
    // AppServices::create is a coroutine; runToEnd waits for it, so the command carries on
    // synchronously.
    session->services = async::runToEnd(
        AppServices::create(p, c.takeOption(QStringLiteral("--user")), std::move(model)));
    return session;
}

Json entryJson(const PromptHistoryEntry& e) {
    return e.toMap();
}

// Exit codes: 2 for a command line that cannot run, 1 when the session or the analysis fails, 0
// after printing.
int runAnalyze(CliContext& c) {
    // Flags are taken before the count check, so `analyze DIR "REQUEST" --json` still leaves
    // exactly two positional words.
    const bool mock = c.takeFlag(QStringLiteral("--mock"));
    const bool dryRun = c.takeFlag(QStringLiteral("--dry-run"));
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    if (c.args.size() != 2) {
        c.err << "Usage: vellaro-cli analyze DIR \"REQUEST\" [--mock] [--dry-run] [--user ID] "
                 "[--json]\n";
        return 2;
    }
    // For example, a relative "work/../app" becomes the absolute path of app under the working
    // directory, with the ".." removed.
    const QString dir = QDir::cleanPath(QFileInfo(c.args.at(0)).absoluteFilePath());
    if (!QFileInfo(dir).isDir()) {
        c.err << "vellaro-cli: " << dir << " is not a folder.\n";
        return 2;
    }
    // Declared before session, so it outlives the capturing model that writes into it.
    QString captured;
    auto session =
        openSession(c, mock, dryRun ? std::make_unique<CapturingPromptModel>(&captured) : nullptr);
    if (!session)
        return 1;
    AppState& state = session->services->state();
    // The project is linked as the app would, and selected inside this run only.
    auto& projects = state.services().projects;
    // An existing record is reused; a folder with no record is linked first.
    std::optional<ProjectContext> record = projects.get(dir);
    if (!record)
        record = async::runToEnd(projects.link(dir, QStringLiteral("Unknown"), {}, false));
    // The snapshot holds only this project and selects it by its path hash, so the analysis reads
    // this folder.
    state.applyProjectsSnapshot({*record}, record->pathHash());

    async::runToEnd(state.analyze(c.args.at(1), AnalysisPreferences()));

    // A dry run is judged before the onboarding check: the only question is whether a prompt
    // reached the capturing model.
    if (dryRun) {
        // Empty means the model was never asked, so the state's error, if there is one, explains
        // why.
        if (captured.isEmpty()) {
            c.err << state.error().value_or(QStringLiteral("No request was built.")) << "\n";
            return 1;
        }
        c.out << captured;
        return 0;
    }
    // The onboarding view means no profile was found, so there is nothing to analyse with.
    if (state.view() == OverlayView::onboarding) {
        c.err << "No profile yet: run vellaro-cli profile set first (Vellaro asks for it at "
                 "onboarding).\n";
        return 1;
    }
    if (state.error() || !state.response()) {
        c.err << state.error().value_or(QStringLiteral("The analysis did not finish.")) << "\n";
        return 1;
    }
    // The JSON output adds the trace under "trace", beside the response fields, when one exists.
    if (asJson) {
        Json out = state.response()->toJson();
        if (state.trace())
            out["trace"] = state.trace()->toMap();
        c.out << json::dump(out) << "\n";
        return 0;
    }
    c.out << state.response()->improvedPrompt() << "\n";
    if (!state.response()->issues().isEmpty()) {
        c.out << "\nIssues:\n";
        for (const QString& issue : state.response()->issues())
            c.out << "- " << issue << "\n";
    }
    if (state.trace())
        c.out << "\n" << state.trace()->groundedSummary() << "\n";
    return 0;
}

int runHistory(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    auto session = openSession(c, false);
    if (!session)
        return 1;
    const QList<PromptHistoryEntry> entries = session->services->state().allHistory();
    if (asJson) {
        Json list = Json::array();
        for (const auto& e : entries)
            list.push_back(entryJson(e));
        c.out << json::dump(list) << "\n";
        return 0;
    }
    if (entries.isEmpty())
        c.out << "No analyses yet.\n";
    // The ISO timestamp cut to 16 characters keeps the date, hours and minutes, with the T
    // replaced by a space. The rough prompt is cut to 60 characters and the improved prompt to
    // 100.
    for (const auto& e : entries)
        c.out << e.timestamp.toIsoString().left(16).replace(QLatin1Char('T'), QLatin1Char(' '))
              << "  " << e.roughPrompt.left(60) << "\n    " << e.improvedPrompt.left(100) << "\n";
    return 0;
}

int runProfile(CliContext& c) {
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    // An option left empty keeps that field of the profile as it was.
    const QString experience = c.takeOption(QStringLiteral("--experience"));
    const QString tools = c.takeOption(QStringLiteral("--tools"));
    const QString focus = c.takeOption(QStringLiteral("--focus"));
    const QString tone = c.takeOption(QStringLiteral("--tone"));
    auto session = openSession(c, false);
    if (!session)
        return 1;
    AppState& state = session->services->state();
    if (action == QLatin1String("show")) {
        const auto profile = state.profile();
        if (!profile) {
            c.out << "No profile yet.\n";
            return 0;
        }
        c.out << json::dump(profile->toMap()) << "\n";
        return 0;
    }
    if (action == QLatin1String("set")) {
        // With no saved profile, set starts from these defaults with the current time, so `profile
        // set` with no options saves the defaults.
        UserProfile profile = state.profile().value_or(
            UserProfile(ExperienceLevel::promptFirst, {}, ProjectFocus::personal,
                        ToneLevel::explained, LocalDateTime::now()));
        // copyWith changes only the fields given a value; --tools "a,,b" becomes the list a, b,
        // because empty parts are skipped.
        profile = profile.copyWith(
            experience.isEmpty() ? std::nullopt
                                 : std::optional(experienceLevel::fromId(experience)),
            tools.isEmpty() ? std::nullopt
                            : std::optional(tools.split(QLatin1Char(','), Qt::SkipEmptyParts)),
            focus.isEmpty() ? std::nullopt : std::optional(projectFocus::fromId(focus)),
            tone.isEmpty() ? std::nullopt : std::optional(toneLevel::fromId(tone)));
        // The profile is saved before it is printed, so the printed map is the one passed to
        // saveProfile.
        async::runToEnd(state.saveProfile(profile));
        c.out << json::dump(profile.toMap()) << "\n";
        return 0;
    }
    c.err << "Usage: vellaro-cli profile show | set [--experience ID] [--tools A,B] [--focus ID] "
             "[--tone ID]\n";
    return 2;
}

} // namespace

// Each entry holds the name, the usage line, the summary shown in the command list, and the
// handler.
QList<CliCommand> analysisCommands() {
    return {
        {QStringLiteral("analyze"),
         QStringLiteral("analyze DIR \"REQUEST\" [--mock] [--dry-run] [--json]"),
         QStringLiteral(
             "run one analysis of a folder and save it (--dry-run prints the request only)"),
         runAnalyze},
        {QStringLiteral("history"), QStringLiteral("history [--user ID] [--json]"),
         QStringLiteral("the saved analyses, newest first"), runHistory},
        {QStringLiteral("profile"), QStringLiteral("profile show | set [--experience ID] ..."),
         QStringLiteral("show or set the onboarding profile"), runProfile},
    };
}
