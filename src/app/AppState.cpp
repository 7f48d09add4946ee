/*
 * Holds one window's navigation and data state over the services and tells the screens of changes
 * through the changed signal, which most mutators fire via notify. Project selection comes from
 * the stored setting until a snapshot or an onProjectSelected handler switches it to a local hash;
 * selectedProject resolves that hash against the linked projects. Loading a project's files goes
 * through AnalysisService::readProject and keeps a deep index that later reads and the detached
 * prewarm build on. Hotkey work waits its turn in a TurnQueue so registrations never overlap, and
 * store failures become a window error before being rethrown.
 */
#include "app/AppState.h"

#include "core/Async.h"
#include "core/Log.h"
#include "models/ProjectKey.h"
#include "platform/BoxStore.h"
#include "platform/HotkeyCombo.h"
#include "platform/LaunchAtLogin.h"
#include "services/analysis/AnalysisService.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/HealthCheckService.h"
#include "services/projects/FileService.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/ProjectDetectionService.h"
#include "services/projects/ProjectIntelligenceService.h"
#include "services/projects/ProjectSnapshotLoader.h"
#include "services/stores/HistoryRetention.h"
#include "services/stores/HistoryService.h"
#include "services/stores/LocalBackendSyncService.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/ProductHealthService.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"

#include <algorithm>

AppState::AppState(Services services, const Clock& clock)
    : m_services(std::move(services))
    , m_clock(clock)
    , m_view(m_services.profile.hasProfile() ? OverlayView::input : OverlayView::onboarding) {}

AppState::~AppState() = default;

void AppState::notify() {
    Q_EMIT changed();
}

// ---- Navigation

void AppState::showInput() {
    m_view = OverlayView::input;
    notify();
}

void AppState::showHome() {
    // Home always opens on the templates section.
    m_shellSection = ShellSection::templates;
    m_view = OverlayView::home;
    notify();
}

void AppState::setShellSection(ShellSection section) {
    m_shellSection = section;
    notify();
}

void AppState::openSettings(SettingsTab tab) {
    m_settingsTab = tab;
    m_settingsOpen = true;
    // Settings sit over the home view, so opening them moves the view there as well.
    m_view = OverlayView::home;
    notify();
}

void AppState::closeSettings() {
    m_settingsOpen = false;
    notify();
}

void AppState::setSettingsTab(SettingsTab tab) {
    m_settingsTab = tab;
    notify();
}

void AppState::markPrefillPromptApplied() {
    // With nothing to clear there is no notify, so repeated calls cause no repaint.
    if (!m_prefillPrompt && !m_composerChoices)
        return;
    m_prefillPrompt.reset();
    m_composerChoices.reset();
    notify();
}

void AppState::dismissError() {
    m_error.reset();
    notify();
}

// ---- Projects

QList<ProjectContext> AppState::linkedProjects() const {
    // Once a snapshot was pushed, it replaces the stored list entirely.
    if (m_projectsSnapshot)
        return *m_projectsSnapshot;
    return m_services.projects.all();
}

std::optional<QString> AppState::selectedProjectHash() const {
    // Once switched on, the local selection wins even when it holds no hash.
    if (m_usesLocalSelection)
        return m_localSelectedHash;
    return m_services.settings.selectedProjectHash();
}

std::optional<ProjectContext> AppState::selectedProject() const {
    const std::optional<QString> key = selectedProjectHash();
    if (!key)
        return std::nullopt;
    for (const ProjectContext& project : linkedProjects()) {
        // Matches either the stable path hash or the path's legacy key, so a selection saved under
        // the older key still finds its project.
        if (project.pathHash() == *key || projectKey::legacyKey(project.projectPath()) == *key)
            return project;
    }
    return std::nullopt;
}

QCoro::Task<> AppState::selectProject(QString key) {
    const std::optional<ProjectContext> record = m_services.projects.getByHash(key);
    if (record)
        key = record->pathHash();
    // Results made for this very project stay on show: selecting the project an analysis just
    // recorded (the first one, picked when none was selected) changes nothing they say.
    if (!record || record->projectPath() != m_activeProjectPath)
        clearAnalysisArtifacts();
    // Without a handler the choice goes to the settings; with one it is kept locally, the handler
    // is awaited, and local selection stays on from then on.
    if (!onProjectSelected) {
        co_await m_services.settings.setSelectedProjectHash(key);
    } else {
        m_localSelectedHash = key;
        m_usesLocalSelection = true;
        co_await onProjectSelected(key);
    }
    if (const auto project = selectedProject())
        co_await loadProjectSnapshot(*project);
    notify();
}

QCoro::Task<> AppState::normalizeSelectedProject() {
    const auto project = selectedProject();
    if (!project)
        co_return;
    const QString stable = project->pathHash();
    // Already stored under the stable hash: nothing is written and nothing notified. A selection
    // kept under a legacy key is rewritten to the path hash once.
    if (selectedProjectHash() == stable)
        co_return;
    if (m_usesLocalSelection)
        m_localSelectedHash = stable;
    else
        co_await m_services.settings.setSelectedProjectHash(stable);
    notify();
}

QCoro::Task<> AppState::selectFirstProjectWhenNoneSelected() {
    if (selectedProject())
        co_return;
    const QList<ProjectContext> projects = linkedProjects();
    // Picks the first project in the order linkedProjects returns them.
    if (!projects.isEmpty())
        co_await selectProject(projects.first().pathHash());
}

void AppState::applyProjectsSnapshot(QList<ProjectContext> projects,
                                     std::optional<QString> selectedHash) {
    m_projectsSnapshot = std::move(projects);
    m_localSelectedHash = std::move(selectedHash);
    // From here on selection is local.
    m_usesLocalSelection = true;
    if (const auto project = selectedProject())
        m_activeProjectPath = project->projectPath();
    // Starts the background load of the selected project and returns at once.
    prewarmSelectedProject();
    notify();
}

QCoro::Task<ProjectContext> AppState::linkProject(QString path) {
    std::optional<ProjectContext> linked;
    try {
        linked = co_await m_services.projects.link(path, QStringLiteral("Unknown"), {}, false);
    } catch (const BoxStoreError& e) {
        storeFailed(e);
        throw;
    }
    const ProjectContext record = *linked;
    co_await m_services.outbox.enqueueProjectLinked(record);
    co_await selectProject(record.pathHash());
    co_await refreshBackendSync();
    co_return record;
}

QCoro::Task<int> AppState::syncDetectedProjects() {
    const QList<DetectedProject> found = co_await m_services.detection.detectAll();
    std::optional<ProjectContext> first;
    for (const DetectedProject& project : found) {
        // Each detected project is linked with its detected stack and the flag true, unlike
        // linkProject, then enqueued with its detection source.
        const ProjectContext record =
            co_await m_services.projects.link(project.path(), project.stack(), {}, true);
        co_await m_services.outbox.enqueueProjectLinked(record, project.source());
        if (!first)
            first = record;
    }
    // Only when nothing is selected at all does the first detected project become the selection.
    if (!selectedProjectHash() && first) {
        co_await m_services.settings.setSelectedProjectHash(first->pathHash());
        co_await loadProjectSnapshot(*first);
    }
    notify();
    co_await refreshBackendSync();
    // The number detected, not how many were newly linked.
    co_return int(found.size());
}

void AppState::setFiles(FileTexts files, QString path) {
    // Earlier results describe other files, so they are cleared first.
    clearAnalysisArtifacts();
    m_projectFiles = files;
    m_activeProjectPath = path;
    m_loadedProject = FileService::buildFromRaw(files);
    // Files set by hand never count as a deep read.
    m_snapshotReadDeeply = false;
    m_intelligence = ProjectIntelligenceService::analyze(*m_loadedProject, path);
    m_redactedCount = m_loadedProject->redactedCount;
    notify();
}

QCoro::Task<> AppState::loadProjectSnapshot(ProjectContext project, QString query,
                                            ModelEffort effort) {
    const QString path = project.projectPath();
    // The previous deep index goes in and the returned one replaces it, so each read can build on
    // the last.
    AnalysisProject read = co_await AnalysisService::readProject(
        path, query, effort, m_services.fileSystem, m_deepIndex);
    m_deepIndex = std::move(read.index);
    m_snapshotReadDeeply = read.readDeeply;
    m_activeProjectPath = path;
    m_intelligence = std::move(read.intelligence);
    m_projectFiles = std::move(read.files);
    m_redactedCount = read.snapshot->redactedCount;
    // Moved last because redactedCount is read from the snapshot just above; this method does not
    // notify, its callers do.
    m_loadedProject = std::move(read.snapshot);
}

QCoro::Task<> AppState::refreshActiveProjectFiles(QString query, ModelEffort effort) {
    if (const auto project = selectedProject())
        co_await loadProjectSnapshot(*project, query, effort);
}

void AppState::prewarmSelectedProject() {
    const auto project = selectedProject();
    if (!project)
        return;
    // The detached task holds only a QPointer and stops after any await that outlived the state.
    QPointer<AppState> self(this);
    async::startDetached(
        [](QPointer<AppState> state, ProjectContext p) -> QCoro::Task<> {
            if (!state)
                co_return;
            co_await state->loadProjectSnapshot(p);
            if (!state)
                co_return;
            state->notify();
            // Indexed ahead, a deep read then only rereads what changed: Return does not wait
            // for the walk.
            if (state->m_deepIndexPreparing)
                co_return; // one preparation at a time; repeated state pushes add none
            // Set before the walk and cleared only when it finishes with the state still alive.
            state->m_deepIndexPreparing = true;
            std::shared_ptr<const ProjectIndex> index = co_await DeepSnapshotLoader::prepare(
                p.projectPath(), state->m_services.fileSystem, state->m_deepIndex);
            if (!state)
                co_return;
            state->m_deepIndexPreparing = false;
            state->m_deepIndex = std::move(index);
        }(self, *project),
        "project prewarm");
}

// ---- Profile and history

std::optional<UserProfile> AppState::profile() const {
    return m_services.profile.current();
}

QCoro::Task<> AppState::saveProfile(UserProfile profile) {
    try {
        co_await m_services.profile.save(std::move(profile));
    } catch (const BoxStoreError& e) {
        storeFailed(e);
        throw;
    }
    notify();
}

QCoro::Task<> AppState::completeOnboarding(UserProfile profile) {
    try {
        co_await m_services.profile.save(std::move(profile));
    } catch (const BoxStoreError& e) {
        storeFailed(e);
        throw;
    }
    m_view = OverlayView::home;
    notify();
}

// The log keeps the store's message; the window shows only a generic sentence.
void AppState::storeFailed(const BoxStoreError& e) {
    qCWarning(lcState).noquote().nospace() << "the store failed: " << e.what();
    m_error = QStringLiteral("Something went wrong \u2014 try again in a moment.");
    notify();
}

QList<PromptHistoryEntry> AppState::allHistory() const {
    QList<PromptHistoryEntry> entries = m_services.history.allEntries(); // newest first
    if (m_externalHistory.isEmpty())
        return entries;
    // External entries are added only when no stored entry has the same project hash and timestamp
    // in microseconds.
    QSet<std::pair<QString, qint64>> keys;
    auto keyOf = [](const PromptHistoryEntry& e) {
        return std::pair(e.projectPathHash, e.timestamp.microsSinceEpoch());
    };
    for (const PromptHistoryEntry& e : entries)
        keys.insert(keyOf(e));
    for (const PromptHistoryEntry& e : m_externalHistory)
        if (!keys.contains(keyOf(e)))
            entries.append(e);
    // stable_sort keeps equal timestamps in their current order, so stored entries stay ahead of
    // external ones at the same instant.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PromptHistoryEntry& a, const PromptHistoryEntry& b) {
                         return a.timestamp > b.timestamp;
                     });
    return entries;
}

void AppState::setHotkeyProblem(std::optional<QString> problem) {
    // An unchanged problem causes no notify.
    if (problem == m_hotkeyProblem)
        return;
    m_hotkeyProblem = std::move(problem);
    notify();
}

std::optional<QString> AppState::analysisHotkey() const {
    // A registered hotkey wins over the stored setting.
    if (m_registeredHotkey)
        return *m_registeredHotkey;
    return m_services.settings.hotkeyCombo();
}

QCoro::Task<hotkeyRegistration::Report> AppState::registerHotkeysNow() {
    // With no registrar an empty report comes back and no state changes.
    if (!hotkeyRegistrar) {
        hotkeyRegistration::Report none;
        co_return none;
    }
    // Named before the await: GCC 12 mishandles a temporary inside co_await.
    QCoro::Task<hotkeyRegistration::Report> registering = hotkeyRegistrar();
    hotkeyRegistration::Report report = co_await std::move(registering);
    // All three are overwritten from the report, so values the report lacks are cleared.
    m_registeredHotkey = report.analysisHotkey;
    m_hotkeyProblem = report.analysisProblem;
    m_templateHotkeyProblems = report.inactiveTemplates;
    // The notification names the hotkey only when one registered and a notifications service
    // exists.
    if (report.analysisHotkey && m_services.notifications)
        co_await m_services.notifications->nameAnalysisHotkey(
            hotkeyCombo::keyNames(*report.analysisHotkey));
    notify();
    co_return report;
}

QCoro::Task<> AppState::registerHotkeys() {
    // Takes a ticket, waits for it and holds the turn until the coroutine ends, so registrations
    // and changes run one at a time, in order.
    const async::TurnQueue::Ticket ticket = m_hotkeyTurns.take();
    co_await async::TurnQueue::waitFor(ticket);
    const async::TurnQueue::Turn turn(ticket);
    co_await registerHotkeysNow();
}

QCoro::Task<> AppState::changeAnalysisHotkey(QString combo) {
    const async::TurnQueue::Ticket ticket = m_hotkeyTurns.take();
    co_await async::TurnQueue::waitFor(ticket);
    const async::TurnQueue::Turn turn(ticket);
    // An unparsable combo is reported but never stored.
    if (!hotkeyCombo::parse(combo)) {
        // Not stored: the setting would fall back to another hotkey without a word.
        m_hotkeyProblem = hotkeyRegistration::unusableProblem(combo);
        notify();
        co_return;
    }
    const std::optional<QString> before = analysisHotkey();
    co_await m_services.settings.setHotkeyCombo(combo);
    const hotkeyRegistration::Report report = co_await registerHotkeysNow();
    // Rolls back only when the new combo was refused with a problem, a registrar exists, and a
    // different hotkey was in use before; e.g. Ctrl+Space before and Ctrl+Q refused stores and
    // registers Ctrl+Space again.
    if (report.analysisHotkey || !report.analysisProblem || !hotkeyRegistrar || !before ||
        *before == combo)
        co_return;
    // Refused: the setting keeps only what works, and the hotkey before works again.
    qCDebug(lcHotkey).noquote().nospace()
        << "analysis hotkey " << combo << " refused; " << *before << " kept";
    co_await m_services.settings.setHotkeyCombo(*before);
    const hotkeyRegistration::Report kept = co_await registerHotkeysNow();
    // If the earlier hotkey does not register either, the problem from that second registration
    // stays in place.
    if (kept.analysisHotkey) {
        m_hotkeyProblem = hotkeyRegistration::keptProblem(*report.analysisProblem, *before);
        notify();
    }
}

void AppState::setHotkeyProblems(std::optional<QString> analysis,
                                 QMap<QString, QString> templates) {
    if (analysis == m_hotkeyProblem && templates == m_templateHotkeyProblems)
        return;
    m_hotkeyProblem = std::move(analysis);
    m_templateHotkeyProblems = std::move(templates);
    notify();
}

void AppState::noteExternalAnalysis(PromptHistoryEntry entry) {
    m_externalHistory.append(std::move(entry));
    notify();
}

int AppState::applyHistoryRetention() {
    const QString setting = m_services.settings.historyRetention();
    const int removed =
        historyRetention::apply(setting, m_clock.now(), m_services.history, m_services.favorites);
    if (removed > 0)
        notify();
    return removed;
}

bool AppState::launchesAtLogin() const {
    // False when the platform offers no login entry.
    return m_services.launchAtLogin && m_services.launchAtLogin->isEnabled();
}

QCoro::Task<Result<void>> AppState::setLaunchAtLogin(bool on) {
    if (!m_services.launchAtLogin)
        co_return Result<void>::failure(
            QStringLiteral("This desktop offers no way to start Vellaro at login."));
    // The setting is stored only after the login entry changed; a failure is logged and returned
    // with the setting untouched.
    Result<void> done = m_services.launchAtLogin->setEnabled(on);
    if (done)
        co_await m_services.settings.setLaunchAtLogin(on);
    else
        qCWarning(lcSettings).noquote().nospace() << done.error();
    // Notifies in both cases.
    notify();
    co_return done;
}

QCoro::Task<> AppState::clearAllHistory() {
    m_services.history.clearAll();
    notify();
    co_return;
}

// ---- Health and sync

QCoro::Task<> AppState::runHealthCheck() {
    m_health = co_await m_services.health.check();
    notify();
}

QCoro::Task<> AppState::refreshBackendSync() {
    // Computed at once from the outbox summary, without awaiting.
    m_backendSync = LocalBackendSyncService::status(syncOutboxSummary());
    notify();
    co_return;
}

SyncOutboxSummary AppState::syncOutboxSummary() const {
    return m_services.outbox.summary();
}

QCoro::Task<int> AppState::flushSyncOutbox() {
    const int flushed = co_await m_services.outbox.flushPending();
    // The sync status is refreshed after the flush, so it reflects what was sent.
    co_await refreshBackendSync();
    notify();
    co_return flushed;
}

ProductHealthReport AppState::productHealthReport() const {
    return ProductHealthService::build(m_health, m_redactedCount);
}
