#pragma once

#include "core/LocalDateTime.h"
#include "models/AnalysisPreferences.h"
#include "models/ScreenPicture.h"
#include "security/RateLimiter.h"
#include "services/analysis/AnalysisOutcome.h"
#include "services/analysis/AnalysisProject.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class AnalysisSteps;
class BoxStore;
class FavoritesService;
class FileSystem;
class GeminiService;
class HistoryService;
class KnowledgeBaseService;
class LocalSyncOutboxService;
class ProfileService;
class ProjectContext;
class ProjectContextService;
class SettingsService;
class UserProfile;
class VerificationService;
struct PromptHistoryEntry;

// One analysis, from the rough request to a saved, checked, copy-ready prompt: the steps the
// overlay runs and `vellaro-cli analyze` runs, with the same guards, the same request and the
// same record. It keeps the request rate of its window.
class AnalysisService {
public:
    struct Services {
        // The store that holds the boxes of the services below.
        BoxStore& store;
        ProfileService& profile;
        ProjectContextService& projects;
        HistoryService& history;
        GeminiService& gemini;
        VerificationService& verification;
        LocalSyncOutboxService& outbox;
        SettingsService& settings;
        FavoritesService& favorites;
        const KnowledgeBaseService& knowledge;
    };

    struct Request {
        QString text; // as typed
        AnalysisPreferences preferences;
        // The picture of the screen held for this request; it goes only when the preferences
        // and the model allow (`pictureToSend`).
        std::optional<ScreenPicture> picture;
    };

    explicit AnalysisService(Services services, const Clock& clock = SystemClock::instance());

    // Runs every step and saves the result. Stores and model failures end in `error`; a failed
    // store write propagates (`BoxStoreError`), and when it is one of the save, nothing of the
    // analysis is stored.
    QCoro::Task<AnalysisOutcome> run(Request request, AnalysisSteps& steps);
    // The steps up to the full request text, which `fullRequest` then holds: no model is asked,
    // nothing is stored and the request rate does not count it.
    QCoro::Task<AnalysisOutcome> dryRun(Request request, AnalysisSteps& steps);

    // The picture an analysis with these preferences sends: the one held, when the Screen
    // switch is on and the model takes pictures (not in mock mode).
    std::optional<ScreenPicture> pictureToSend(const std::optional<ScreenPicture>& picture,
                                               const AnalysisPreferences& preferences) const;

    // The project at `path` read for a request, as every caller reads it; `previous` is the
    // index of an earlier deep read of it (may be null).
    static QCoro::Task<AnalysisProject> readProject(QString path, QString query, ModelEffort effort,
                                                    std::shared_ptr<const FileSystem> fileSystem,
                                                    std::shared_ptr<const ProjectIndex> previous);

    // The sentence shown when something failed that the user cannot act on.
    static QString genericFailureMessage();

private:
    struct Prepared;

    QCoro::Task<std::optional<Prepared>> prepare(Request request, AnalysisSteps& steps, bool dryRun,
                                                 AnalysisOutcome& outcome);
    QCoro::Task<VerificationStatus> verifyAndMaybeCorrect(const Prepared& prepared,
                                                          AnalysisOutcome& outcome);
    AnalysisTrace traceOf(const Prepared& prepared, bool regenerated,
                          const AnalysisOutcome& outcome) const;
    PromptHistoryEntry entryOf(const Prepared& prepared, const AnalysisOutcome& outcome) const;
    // Stores the entry, counts the analysis on its project and writes the sync event, in one
    // store transaction.
    void save(const Prepared& prepared, const AnalysisOutcome& outcome);

    Services m_services;
    const Clock& m_clock;
    RateLimiter m_rateLimiter;
};
