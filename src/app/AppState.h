#pragma once

#include "app/HotkeyRegistration.h"
#include "app/Navigation.h"
#include "core/Result.h"
#include "core/TurnQueue.h"
#include "models/AnalysisPreferences.h"
#include "models/AnalysisTrace.h"
#include "models/AppHealth.h"
#include "models/BackendSyncState.h"
#include "models/LoadedProject.h"
#include "models/ProductHealthReport.h"
#include "models/ProjectAuditReport.h"
#include "models/ProjectContext.h"
#include "models/ProjectIntelligence.h"
#include "models/PromptHistoryEntry.h"
#include "models/ResponseQualityReport.h"
#include "models/ScreenPicture.h"
#include "models/SyncOutboxEvent.h"
#include "models/SyncOutboxSummary.h"
#include "models/UserProfile.h"
#include "models/VellaroResponse.h"
#include "services/analysis/AnalysisSteps.h"
#include "services/analysis/VerificationStatus.h"
#include "services/stores/SettingsService.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BoxStoreError;
class ProjectIndex;

class FavoritesService;
class FileSystem;
class GeminiService;
class HealthCheckService;
class HistoryService;
class KnowledgeBaseService;
class LaunchAtLogin;
class LocalSyncOutboxService;
class NotificationsService;
class ProfileService;
class ProjectContextService;
class ProjectDetectionService;
class SettingsService;
class TemplateBindingsService;
class VerificationService;
class AnalysisService;
struct AppConfig;

// The observable state of one window and the hub of its operations. Screens read it through
// the getters and rebuild when it notifies; every user action that changes data goes through
// an operation here. Each window has its own; they meet only through messages and the boxes.
class AppState : public QObject, private AnalysisSteps {
    Q_OBJECT
public:
    // The services the state works through; owned by the window's AppServices.
    struct Services {
        // The window's analysis, which the state shows as it runs.
        AnalysisService& analysis;
        ProfileService& profile;
        ProjectContextService& projects;
        HistoryService& history;
        GeminiService& gemini;
        VerificationService& verification;
        HealthCheckService& health;
        LocalSyncOutboxService& outbox;
        SettingsService& settings;
        FavoritesService& favorites;
        const KnowledgeBaseService& knowledge;
        std::shared_ptr<const FileSystem> fileSystem;
        const AppConfig& config;
        const ProjectDetectionService& detection;
        // The main window's notifications and template bindings; null where not held.
        NotificationsService* notifications = nullptr;
        TemplateBindingsService* templateBindings = nullptr;
        // Absent where the desktop offers no way to start programs at login.
        LaunchAtLogin* launchAtLogin = nullptr;
    };

    explicit AppState(Services services, const Clock& clock = SystemClock::instance());
    ~AppState() override;

Q_SIGNALS:
    // Every change of what the getters return. Connected slots run synchronously, in
    // connection order; connect with a context so that a screen's slot goes away with it.
    void changed();

public:
    // ---- Navigation
    OverlayView view() const { return m_view; }
    ShellSection shellSection() const { return m_shellSection; }
    bool settingsOpen() const { return m_settingsOpen; }
    SettingsTab settingsTab() const { return m_settingsTab; }
    void showInput();
    void showHome();
    void setShellSection(ShellSection section);
    void openSettings(SettingsTab tab = SettingsTab::general);
    void closeSettings();
    void setSettingsTab(SettingsTab tab);
    void markPrefillPromptApplied();
    void dismissError();

    const std::optional<QString>& prefillPrompt() const { return m_prefillPrompt; }
    // The choices the next composer starts with instead of the usual ones: those of a request
    // that failed, handed back with its text so that it can be sent again as it was.
    const std::optional<AnalysisPreferences>& composerChoices() const { return m_composerChoices; }
    const std::optional<QString>& lastRoughPrompt() const { return m_lastRoughPrompt; }
    const std::optional<QString>& error() const { return m_error; }

    // ---- Projects and the current files
    QList<ProjectContext> linkedProjects() const;
    std::optional<QString> selectedProjectHash() const;
    std::optional<ProjectContext> selectedProject() const;
    bool usesLocalSelection() const { return m_usesLocalSelection; }
    const std::optional<QList<ProjectContext>>& projectsSnapshot() const {
        return m_projectsSnapshot;
    }
    QCoro::Task<> selectProject(QString key);
    QCoro::Task<> normalizeSelectedProject();
    // With projects linked and none of them selected, the first becomes the selection, stored
    // as any selection is (the overlay reports it to the main window), so that the project the
    // scope button shows is the one the analysis reads. Run at the main window's start and
    // after projects are linked, synced or received.
    QCoro::Task<> selectFirstProjectWhenNoneSelected();
    void applyProjectsSnapshot(QList<ProjectContext> projects, std::optional<QString> selectedHash);
    QCoro::Task<ProjectContext> linkProject(QString path);
    // Links every project found on this machine (with its stack, as linked at onboarding),
    // selects the first when none is selected, and returns how many were found.
    QCoro::Task<int> syncDetectedProjects();
    void setFiles(FileTexts files, QString path);

    const std::optional<LoadedProject>& loadedProject() const { return m_loadedProject; }
    const std::optional<ProjectIntelligence>& intelligence() const { return m_intelligence; }
    const FileTexts& projectFiles() const { return m_projectFiles; }
    const QString& activeProjectPath() const { return m_activeProjectPath; }
    int redactedCount() const { return m_redactedCount; }
    // True when the current snapshot came from a deep read of the whole project.
    bool snapshotReadDeeply() const { return m_snapshotReadDeeply; }
    // Held between loads so that a deep read only rereads what changed.
    const std::shared_ptr<const ProjectIndex>& deepIndex() const { return m_deepIndex; }

    // ---- Profile and history
    std::optional<UserProfile> profile() const;
    QCoro::Task<> saveProfile(UserProfile profile);
    QCoro::Task<> completeOnboarding(UserProfile profile);
    QList<PromptHistoryEntry> allHistory() const;
    void noteExternalAnalysis(PromptHistoryEntry entry);
    QCoro::Task<> clearAllHistory();
    // Deletes what the "History retention" setting no longer keeps (and those favourites);
    // run at start and after each save. Returns how many analyses went.
    int applyHistoryRetention();

    // ---- Settings that act on the desktop
    // "Launch at login": whether the login entry exists; turning it on or off stores the
    // setting too. The reason in one sentence when the entry cannot be written.
    bool launchesAtLogin() const;
    QCoro::Task<Result<void>> setLaunchAtLogin(bool on);

    // ---- Health and sync
    const AppHealth& health() const { return m_health; }
    const BackendSyncState& backendSync() const { return m_backendSync; }
    QCoro::Task<> runHealthCheck();
    QCoro::Task<> refreshBackendSync();
    SyncOutboxSummary syncOutboxSummary() const;
    QCoro::Task<int> flushSyncOutbox();
    ProductHealthReport productHealthReport() const;

    // ---- The analysis
    QCoro::Task<> analyze(QString text, AnalysisPreferences preferences);
    // Builds the full request text exactly as `analyze` would (same snapshot, query, history
    // and analysis number) and stops there: no model is asked and nothing is stored. None when
    // the analysis would stop earlier; `error` and `view` then tell why, as after `analyze`.
    QCoro::Task<std::optional<QString>> dryRunAnalysis(QString text,
                                                       AnalysisPreferences preferences);
    void startTemplateAnalysis(QString text);
    void editLastPrompt();

    // The picture of the screen taken when the overlay was last summoned (or given on the
    // command line); none clears it. Kept in memory only.
    void setScreenPicture(std::optional<ScreenPicture> picture);
    const std::optional<ScreenPicture>& screenPicture() const { return m_screenPicture; }
    // The picture an analysis with these preferences sends: the one held, when the Screen
    // switch is on and the model takes pictures (not in mock mode).
    std::optional<ScreenPicture> pictureFor(const AnalysisPreferences& preferences) const;
    // Whether the current analysis carries a picture of the screen.
    bool screenPictureAttached() const { return m_pictureAttached.has_value(); }
    // Why this window cannot take pictures of the screen (no display, Wayland); none when it
    // can.
    const std::optional<QString>& screenCaptureProblem() const { return m_screenCaptureProblem; }
    void setScreenCaptureProblem(std::optional<QString> problem);
    // Whether a picture could go with a request at all: a capture and a live model.
    bool screenPicturesPossible() const;
    // The user's answer to "Send a picture of your screen…", asked once.
    ScreenPictureConsent screenPictureConsent() const;
    QCoro::Task<> setScreenPictureConsent(ScreenPictureConsent consent);
    // The overlay asks while the answer is open and a picture could be sent.
    bool shouldAskScreenPictureConsent() const;
    // The model was swapped for the one the configuration names now: what follows from it
    // (whether a picture could go, so the question above) is shown again at once.
    void modelChanged();
    // The composer's Screen switch as last reported (on, as a new composer starts): the
    // overlay reports it to the main window, whose summon grabs only while it is on.
    bool composerScreenSwitch() const { return m_composerScreenSwitch; }
    void setComposerScreenSwitch(bool on);

    const std::optional<VellaroResponse>& response() const { return m_response; }
    const std::optional<ResponseQualityReport>& qualityReport() const { return m_qualityReport; }
    const std::optional<ProjectAuditReport>& auditReport() const { return m_auditReport; }
    const std::optional<AnalysisTrace>& trace() const { return m_trace; }
    VerificationStatus verificationStatus() const { return m_verificationStatus; }
    const std::optional<QString>& progressText() const { return m_progressText; }
    const QStringList& progressSteps() const { return m_progressSteps; }
    int progressStep() const { return m_progressStep; }

    // ---- Hotkeys (main window): the analysis hotkey in force, why it is not active when it is
    // not, and why bound templates' hotkeys are not, by template id.
    // The combination text the last registration grabbed; before any registration has run,
    // the stored setting. None while no analysis hotkey works (refused, or no global hotkeys).
    std::optional<QString> analysisHotkey() const;
    const std::optional<QString>& hotkeyProblem() const { return m_hotkeyProblem; }
    const QMap<QString, QString>& templateHotkeyProblems() const {
        return m_templateHotkeyProblems;
    }
    void setHotkeyProblem(std::optional<QString> problem);
    void setHotkeyProblems(std::optional<QString> analysis, QMap<QString, QString> templates);
    // Grabs every hotkey again from the settings and the bindings (the ones before are let go)
    // and shows what did not work. Runs one at a time; nothing without a registrar.
    QCoro::Task<> registerHotkeys();
    // Stores the combination as the analysis hotkey and registers it at once. When the desktop
    // refuses it, the combination in force before is stored and registered again, and
    // hotkeyProblem says why the new one is not in use.
    QCoro::Task<> changeAnalysisHotkey(QString combo);
    // Set by the main window's start-up: grabs the hotkeys of the current settings and
    // bindings.
    std::function<QCoro::Task<hotkeyRegistration::Report>()> hotkeyRegistrar;

    // Callbacks to the other window (overlay only) and sign-out (main window only).
    std::function<QCoro::Task<>(QString key)> onProjectSelected;
    std::function<QCoro::Task<>(PromptHistoryEntry entry)> onAnalysisSaved;
    std::function<QCoro::Task<>(bool on)> onScreenSwitchChanged;
    std::function<QCoro::Task<>()> onSignOut;

    const Services& services() const { return m_services; }

private:
    void notify();
    void clearAnalysisArtifacts();
    QCoro::Task<> refreshActiveProjectFiles(QString query,
                                            ModelEffort effort = ModelEffort::balanced);
    QCoro::Task<> loadProjectSnapshot(ProjectContext project, QString query = QString(),
                                      ModelEffort effort = ModelEffort::balanced);
    void prewarmSelectedProject();
    // A failed store write: the usual failure message, logged; the caller rethrows.
    void storeFailed(const BoxStoreError& e);
    // The analysis's steps, shown (AnalysisSteps).
    void started(const QStringList& labels, const QString& text,
                 const AnalysisOutcome& sofar) override;
    void progressed(int step, const std::optional<QString>& text,
                    const AnalysisOutcome& sofar) override;
    QCoro::Task<AnalysisProject> readProject(QString query, ModelEffort effort) override;
    void beginAnalysis(const QString& text, const AnalysisPreferences& preferences);
    QCoro::Task<hotkeyRegistration::Report> registerHotkeysNow();
    // The analysis itself; `analyze` wraps it so that a failed store write shows the usual
    // message.
    QCoro::Task<> runAnalysis(QString text, AnalysisPreferences preferences);
    void showOutcome(const AnalysisOutcome& sofar);
    void showStop(const AnalysisOutcome& outcome);
    void fail(const QString& message);
    void setProgress(int step, std::optional<QString> text);

    Services m_services;
    const Clock& m_clock;

    OverlayView m_view;
    ShellSection m_shellSection = ShellSection::home;
    bool m_settingsOpen = false;
    SettingsTab m_settingsTab = SettingsTab::general;
    std::optional<QString> m_prefillPrompt;
    std::optional<AnalysisPreferences> m_composerChoices;
    std::optional<QString> m_lastRoughPrompt;
    std::optional<AnalysisPreferences> m_lastPreferences;
    std::optional<LoadedProject> m_loadedProject;
    std::optional<ProjectIntelligence> m_intelligence;
    FileTexts m_projectFiles;
    QString m_activeProjectPath = kUntitledProjectPath;
    std::optional<QList<ProjectContext>> m_projectsSnapshot;
    std::optional<QString> m_localSelectedHash;
    bool m_usesLocalSelection = false;
    QList<PromptHistoryEntry> m_externalHistory;
    std::optional<VellaroResponse> m_response;
    std::optional<ResponseQualityReport> m_qualityReport;
    std::optional<ProjectAuditReport> m_auditReport;
    std::optional<AnalysisTrace> m_trace;
    VerificationStatus m_verificationStatus = VerificationStatus::skipped;
    AppHealth m_health;
    std::optional<QString> m_error;
    int m_redactedCount = 0;
    bool m_snapshotReadDeeply = false;
    std::shared_ptr<const ProjectIndex> m_deepIndex;
    bool m_deepIndexPreparing = false;
    std::optional<QString> m_hotkeyProblem;
    QMap<QString, QString> m_templateHotkeyProblems;
    // What the last registration grabbed; unset before the first.
    std::optional<std::optional<QString>> m_registeredHotkey;
    async::TurnQueue m_hotkeyTurns;
    std::optional<QString> m_progressText;
    QStringList m_progressSteps;
    int m_progressStep = 0;
    BackendSyncState m_backendSync;
    std::optional<ScreenPicture> m_screenPicture;
    // The size of the picture the current analysis sends.
    std::optional<QSize> m_pictureAttached;
    std::optional<QString> m_screenCaptureProblem;
    bool m_composerScreenSwitch = true;
};
