// The analysis: from the composer's rough request to a saved, checked, copy-ready prompt.
#include "services/analysis/AnalysisService.h"

#include "core/Json.h"
#include "models/ProjectKey.h"
#include "models/SyncOutboxEvent.h"
#include "security/RequestValidator.h"
#include "security/SecretRedactor.h"
#include "services/analysis/AnalysisSteps.h"
#include "services/analysis/AnalyzeResult.h"
#include "services/analysis/FailureMessage.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/ResponseFreshnessService.h"
#include "services/analysis/ResponseQualityService.h"
#include "services/analysis/VellaroRequestBuilder.h"
#include "services/analysis/VerificationService.h"
#include "services/projects/FileService.h"
#include "services/projects/ProjectAuditService.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/ProjectIntelligenceService.h"
#include "services/projects/ProjectSnapshotLoader.h"
#include "services/stores/HistoryRetention.h"
#include "services/stores/HistoryService.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"
#include "understanding/FrustrationDetector.h"

namespace {

QStringList progressLabels(bool writtenLocally) {
    return {QStringLiteral("Mapping selected project"), QStringLiteral("Redacting secrets locally"),
            writtenLocally ? QStringLiteral("Writing the prompt on this computer")
                           : QStringLiteral("Generating prompt with Gemini"),
            QStringLiteral("Second-pass quality check"), QStringLiteral("Ready to copy")};
}

// Names the screen only when a picture of it goes with the request.
QString requestBuiltText(int files, bool withPicture) {
    if (files == 0)
        return withPicture ? QStringLiteral(
                                 "Gemini is using the current request and visible screen context.")
                           : QStringLiteral("Gemini is using the current request.");
    return QStringLiteral("Gemini is using the current request plus %1 fresh %2.")
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

AnalysisOutcome stopped(AnalysisOutcome outcome, const QString& message) {
    outcome.error = message;
    return outcome;
}

} // namespace

// What the steps before generation hand to the rest of an analysis.
struct AnalysisService::Prepared {
    QString request; // trimmed and redacted
    AnalysisPreferences preferences;
    AnalysisProject project;
    LoadedProject snapshot;
    // Set once the steps reach them (neither has an empty value).
    std::optional<UserProfile> profile;
    std::optional<ProjectContext> record;
    QString stableKey;
    QList<PromptHistoryEntry> recent;
    QString fullRequest;
    std::optional<ScreenPicture> picture;
};

AnalysisService::AnalysisService(Services services, const Clock& clock)
    : m_services(services)
    , m_clock(clock)
    , m_rateLimiter(clock) {}

QString AnalysisService::genericFailureMessage() {
    return failureMessage::generic();
}

std::optional<ScreenPicture>
AnalysisService::pictureToSend(const std::optional<ScreenPicture>& picture,
                               const AnalysisPreferences& preferences) const {
    if (!picture || !preferences.screenContext() || !m_services.gemini.sendsPictures())
        return std::nullopt;
    return picture;
}

QCoro::Task<AnalysisProject>
AnalysisService::readProject(QString path, QString query, ModelEffort effort,
                             std::shared_ptr<const FileSystem> fileSystem,
                             std::shared_ptr<const ProjectIndex> previous) {
    DeepSnapshotLoader::Result loaded = co_await ProjectSnapshotLoader::load(
        path, query, effort, std::move(fileSystem), std::move(previous));
    AnalysisProject project;
    project.index = std::move(loaded.index);
    project.path = path;
    project.readDeeply = ProjectSnapshotLoader::readsDeeply(effort);
    project.intelligence = ProjectIntelligenceService::analyze(loaded.project, path);
    project.files = loaded.project.files;
    project.snapshot = std::move(loaded.project);
    co_return project;
}

QCoro::Task<std::optional<AnalysisService::Prepared>>
AnalysisService::prepare(Request request, AnalysisSteps& steps, bool dryRun,
                         AnalysisOutcome& outcome) {
    // 1–3. The request itself, then the progress view.
    const QString typed = request.text.trimmed();
    if (typed.isEmpty()) {
        outcome.error = QStringLiteral("Write what you want to change first.");
        co_return std::nullopt;
    }
    // The request alone is checked before any file is read: an oversized one is refused at once.
    if (const ValidationResult early = RequestValidator::validate({}, typed); !early.isValid()) {
        outcome.error = early.message().value_or(failureMessage::generic());
        co_return std::nullopt;
    }
    // A key pasted into the request is redacted like one in a file, before the request is sent,
    // stored in history or re-sent as recent history.
    const Redaction redactedRequest = SecretRedactor::redactWithCount(typed);
    if (redactedRequest.failed) {
        outcome.error = failureMessage::generic();
        co_return std::nullopt;
    }
    Prepared prepared;
    prepared.request = redactedRequest.text;
    prepared.preferences = request.preferences;
    prepared.picture = pictureToSend(request.picture, request.preferences);
    if (prepared.picture)
        outcome.pictureAttached = prepared.picture->size;
    steps.started(progressLabels(m_services.gemini.writesLocally()),
                  QStringLiteral("Reading selected project files..."), outcome);

    // 4–6. The files and the local audit.
    // Named before the await: this compiler mishandles a conditional temporary passed to a
    // coroutine.
    const QString query = request.preferences.autoFileSearch() ? prepared.request : QString();
    prepared.project = co_await steps.readProject(query, request.preferences.effort());
    prepared.snapshot = prepared.project.snapshot.value_or(FileService::buildFromRaw({}));
    outcome.redactedCount = prepared.snapshot.redactedCount + redactedRequest.count;
    outcome.audit = ProjectAuditService::evaluate(
        AuditSwitches{request.preferences.securityAudit(), request.preferences.bugAudit()},
        prepared.snapshot);
    const std::optional<ProjectIntelligence>& intelligence = prepared.project.intelligence;
    steps.progressed(
        1, intelligence ? intelligence->summary : QStringLiteral("No project files attached yet."),
        outcome);

    // 7–9. The guards. A dry run sends nothing, so the rate limiter neither refuses nor counts it.
    QStringList fileTexts;
    for (const auto& file : prepared.snapshot.files)
        fileTexts << file.second;
    const ValidationResult validation = RequestValidator::validate(fileTexts, prepared.request);
    if (!validation.isValid()) {
        outcome.error = validation.message().value_or(failureMessage::generic());
        co_return std::nullopt;
    }
    if (!dryRun) {
        if (!m_rateLimiter.canMakeRequest()) {
            outcome.error =
                failureMessage::forRateLimit(m_rateLimiter.allowedAgainAt(), m_clock.now());
            co_return std::nullopt;
        }
        m_rateLimiter.recordRequest();
    }
    const std::optional<UserProfile> profile = m_services.profile.current();
    if (!profile) {
        outcome.needsProfile = true;
        co_return std::nullopt;
    }
    prepared.profile = profile;

    // 10–12. The project record, its history, and the full request. A dry run reads what the
    // live steps would store, and stores nothing.
    const QString& path = prepared.project.path;
    prepared.stableKey = projectKey::stablePathHash(path);
    const QString legacyKey = projectKey::legacyKey(path);
    std::optional<ProjectContext> record;
    if (dryRun) {
        record = m_services.projects.previewObserve(prepared.project.files, path);
        prepared.recent = m_services.history.recentAfterRekey(legacyKey, prepared.stableKey);
    } else {
        record = co_await m_services.projects.observe(prepared.project.files, path);
        m_services.history.rekeyProject(legacyKey, prepared.stableKey);
        prepared.recent = m_services.history.recentFor(prepared.stableKey);
    }
    prepared.record = record;
    // The model is told to use the screen only when a picture of it goes along.
    const AnalysisPreferences sent =
        request.preferences.copyWith({}, {}, prepared.picture.has_value());
    const VellaroRequestBuilder builder(m_services.knowledge, *prepared.profile, *prepared.record,
                                        prepared.recent, outcome.audit, intelligence, sent,
                                        FrustrationDetector::detect(request.text));
    prepared.fullRequest =
        builder.buildFullPrompt(prepared.snapshot.combinedText, prepared.request);
    co_return prepared;
}

QCoro::Task<AnalysisOutcome> AnalysisService::dryRun(Request request, AnalysisSteps& steps) {
    AnalysisOutcome outcome;
    const std::optional<Prepared> prepared =
        co_await prepare(std::move(request), steps, true, outcome);
    if (prepared)
        outcome.fullRequest = prepared->fullRequest;
    co_return outcome;
}

QCoro::Task<AnalysisOutcome> AnalysisService::run(Request request, AnalysisSteps& steps) {
    // 1–12. Everything up to the full request text.
    AnalysisOutcome outcome;
    const std::optional<Prepared> prepared =
        co_await prepare(std::move(request), steps, false, outcome);
    if (!prepared)
        co_return outcome;
    steps.progressed(
        2,
        requestBuiltText(int(prepared->snapshot.fileNames.size()), prepared->picture.has_value()),
        outcome);

    // 13–15. Generate, and once more from scratch when the draft only repeats history.
    const AnalyzeResult generated =
        co_await m_services.gemini.analyze(prepared->fullRequest, prepared->picture);
    if (!generated.response())
        co_return stopped(
            std::move(outcome),
            failureMessage::forFailure(generated.failure(), m_services.gemini.modelLabel()));
    outcome.response = generated.response();
    bool regenerated = false;
    if (ResponseFreshnessService::looksStale(prepared->recent, *outcome.response,
                                             prepared->request)) {
        steps.progressed(
            2, QStringLiteral("Regenerating because the first draft matched history..."), outcome);
        const AnalyzeResult fresh = co_await m_services.gemini.regenerateStaleDraft(
            prepared->fullRequest, prepared->request, *outcome.response, prepared->picture);
        if (fresh.response()) {
            outcome.response = fresh.response();
            regenerated = true;
        }
    }

    // 16–19. Local quality, the second pass, and quality again on what now stands.
    const auto evaluateQuality = [&] {
        outcome.quality = ResponseQualityService::evaluate(
            prepared->project.intelligence, prepared->snapshot.fileNames, prepared->preferences,
            *outcome.response);
    };
    evaluateQuality();
    steps.progressed(
        3, QStringLiteral("Checking the draft for stale output, missing files, and risky advice."),
        outcome);
    outcome.verification = co_await verifyAndMaybeCorrect(*prepared, outcome);
    evaluateQuality();

    // 20–22. Trace, history entry, project count and sync event.
    outcome.trace = traceOf(*prepared, regenerated, outcome);
    outcome.entry = entryOf(*prepared, outcome);
    save(*prepared, outcome);
    co_return outcome;
}

// The verifier reads the files only; the correction goes back to Gemini with the same picture
// as the draft it corrects.
QCoro::Task<VerificationStatus> AnalysisService::verifyAndMaybeCorrect(const Prepared& prepared,
                                                                       AnalysisOutcome& outcome) {
    if (!m_services.verification.isConfigured() || !outcome.response)
        co_return VerificationStatus::skipped;
    const std::optional<VerificationResult> verdict = co_await m_services.verification.verify(
        *outcome.response, prepared.snapshot.combinedText, *prepared.profile);
    if (verdict && verdict->passed())
        co_return VerificationStatus::verified;
    if (verdict && verdict->correctionInstruction()) {
        const AnalyzeResult corrected = co_await m_services.gemini.correctDraft(
            *verdict->correctionInstruction(), *outcome.response, prepared.fullRequest,
            prepared.picture);
        if (corrected.response()) {
            outcome.response = corrected.response();
            co_return VerificationStatus::corrected;
        }
    }
    co_return VerificationStatus::unavailable;
}

AnalysisTrace AnalysisService::traceOf(const Prepared& prepared, bool regenerated,
                                       const AnalysisOutcome& outcome) const {
    AnalysisTrace t;
    t.projectName = prepared.record->displayName();
    t.projectPathHash = prepared.record->pathHash();
    t.modelLabel = m_services.gemini.modelLabel();
    const QStringList names =
        prepared.project.snapshot ? prepared.project.snapshot->fileNames : QStringList();
    t.filesRead = int(names.size());
    t.filesSample = names.mid(0, AnalysisTrace::kSampleSize);
    t.deepRead = prepared.project.readDeeply && !names.isEmpty();
    t.redactedSecrets = outcome.redactedCount.value_or(0);
    t.historyEntriesUsed = int(prepared.recent.size());
    t.preferences = prepared.preferences;
    t.recommendedChecks = prepared.project.intelligence
                              ? prepared.project.intelligence->recommendedChecks
                              : QStringList();
    t.freshnessRegenerated = regenerated;
    t.qualityStatus =
        outcome.quality ? enumNames::name(outcome.quality->status()) : QStringLiteral("unknown");
    t.verificationStatus = enumNames::name(outcome.verification);
    t.generatedAt = m_clock.now();
    if (outcome.pictureAttached) {
        t.screenshotSent = true;
        t.screenshotSize = *outcome.pictureAttached;
    }
    return t;
}

PromptHistoryEntry AnalysisService::entryOf(const Prepared& prepared,
                                            const AnalysisOutcome& outcome) const {
    PromptHistoryEntry entry;
    entry.projectPathHash = prepared.stableKey;
    entry.roughPrompt = prepared.request;
    entry.improvedPrompt = outcome.response->improvedPrompt();
    entry.issuesFound = outcome.response->issues();
    entry.timestamp = m_clock.now();
    entry.qualityStatus = outcome.quality->statusName();
    entry.qualitySummary = outcome.quality->summary();
    entry.auditStatus = outcome.audit->status();
    entry.auditSummary = outcome.audit->summary();
    entry.auditReport = outcome.audit;
    entry.trace = outcome.trace;
    return entry;
}

void AnalysisService::save(const Prepared& prepared, const AnalysisOutcome& outcome) {
    const AnalysisTrace& trace = *outcome.trace;
    Json metadata = Json::object();
    metadata["projectPathHash"] = json::toStd(prepared.stableKey);
    metadata["filesRead"] = trace.filesRead;
    metadata["redactedSecrets"] = trace.redactedSecrets;
    metadata["historyEntriesUsed"] = int(prepared.recent.size());
    metadata["qualityStatus"] = json::toStd(outcome.quality->statusName());
    metadata["auditStatus"] = json::toStd(outcome.audit->status());
    metadata["auditIssueCount"] = int(outcome.audit->issues().size());
    metadata["verificationStatus"] = json::toStd(enumNames::name(outcome.verification));
    metadata["modelLabel"] = json::toStd(m_services.gemini.modelLabel());
    metadata["freshnessRegenerated"] = trace.freshnessRegenerated;

    // The entry, the project's count and the sync event are stored together or not at all: a
    // save that fails on the way leaves no trace of the analysis.
    m_services.store.transaction([&] {
        m_services.history.add(*outcome.entry);
        historyRetention::apply(m_services.settings.historyRetention(), m_clock.now(),
                                m_services.history, m_services.favorites);
        m_services.projects.recordAnalysis(*prepared.record);
        m_services.outbox.enqueue(SyncEventType::analysisCreated, metadata);
    });
}
