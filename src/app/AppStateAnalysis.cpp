// The analysis: from the composer's rough request to a saved, checked, copy-ready prompt.
#include "app/AppState.h"

#include "core/Async.h"
#include "core/Log.h"
#include "models/ProjectKey.h"
#include "platform/AppConfig.h"
#include "platform/BoxStore.h"
#include "security/RequestValidator.h"
#include "security/SecretRedactor.h"
#include "services/analysis/AnalyzeResult.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/ResponseFreshnessService.h"
#include "services/analysis/ResponseQualityService.h"
#include "services/analysis/VellaroRequestBuilder.h"
#include "services/analysis/VerificationService.h"
#include "services/projects/FileService.h"
#include "services/projects/ProjectAuditService.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/HistoryService.h"
#include "services/stores/ProfileService.h"
#include "understanding/FrustrationDetector.h"

namespace {

const QString kQuotaMessage =
    QStringLiteral("Gemini is out of quota or credits right now \u2014 switch on mock mode or "
                   "update billing, then try again.");
const QString kGenericMessage =
    QStringLiteral("Something went wrong \u2014 try again in a moment.");

QString messageFor(FailureType failure) {
    switch (failure) {
    case FailureType::networkTimeout:
        return QStringLiteral(
            "This is taking longer than usual \u2014 check your connection and try again.");
    case FailureType::rateLimited:
        return kQuotaMessage;
    case FailureType::invalidResponse:
        return QStringLiteral("Something went sideways reading the result \u2014 try again.");
    case FailureType::noApiKey:
        return QStringLiteral("Vellaro isn't fully set up yet \u2014 check settings.");
    case FailureType::unknown:
        break;
    }
    return kGenericMessage;
}

QStringList progressLabels() {
    return {QStringLiteral("Mapping selected project"), QStringLiteral("Redacting secrets locally"),
            QStringLiteral("Generating prompt with Gemini"),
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

} // namespace

void AppState::clearAnalysisArtifacts() {
    m_response.reset();
    m_qualityReport.reset();
    m_auditReport.reset();
    m_trace.reset();
    m_verificationStatus = VerificationStatus::skipped;
    m_progressText.reset();
    m_progressSteps.clear();
    m_progressStep = 0;
    m_pictureAttached.reset();
    if (m_view == OverlayView::results)
        m_view = OverlayView::input;
}

void AppState::fail(const QString& message) {
    m_error = message;
    m_view = OverlayView::input;
    notify();
}

void AppState::setProgress(int step, std::optional<QString> text) {
    m_progressStep = step;
    m_progressText = std::move(text);
    notify();
}

void AppState::setScreenPicture(std::optional<ScreenPicture> picture) {
    m_screenPicture = std::move(picture);
}

std::optional<ScreenPicture> AppState::pictureFor(const AnalysisPreferences& preferences) const {
    if (!m_screenPicture || !preferences.screenContext() || !m_services.gemini.sendsPictures())
        return std::nullopt;
    return m_screenPicture;
}

void AppState::setScreenCaptureProblem(std::optional<QString> problem) {
    m_screenCaptureProblem = std::move(problem);
    notify();
}

bool AppState::screenPicturesPossible() const {
    return !m_screenCaptureProblem && m_services.gemini.sendsPictures();
}

ScreenPictureConsent AppState::screenPictureConsent() const {
    return m_services.settings.screenPictureConsent();
}

QCoro::Task<> AppState::setScreenPictureConsent(ScreenPictureConsent consent) {
    co_await m_services.settings.setScreenPictureConsent(consent);
    notify();
}

void AppState::setComposerScreenSwitch(bool on) {
    if (on == m_composerScreenSwitch)
        return;
    m_composerScreenSwitch = on;
    if (onScreenSwitchChanged)
        async::startDetached(onScreenSwitchChanged(on), "screen switch");
}

bool AppState::shouldAskScreenPictureConsent() const {
    return screenPicturesPossible() && screenPictureConsent() == ScreenPictureConsent::ask;
}

void AppState::startTemplateAnalysis(QString text) {
    m_prefillPrompt = std::move(text);
    m_view = OverlayView::input;
    notify();
}

void AppState::editLastPrompt() {
    if (m_lastRoughPrompt && !m_lastRoughPrompt->trimmed().isEmpty())
        m_prefillPrompt = m_lastRoughPrompt;
    else if (m_response)
        m_prefillPrompt = m_response->improvedPrompt();
    else
        m_prefillPrompt = QString();
    m_view = OverlayView::input;
    notify();
}

// The verifier reads the files only; the correction goes back to Gemini with the same picture
// as the draft it corrects.
QCoro::Task<VerificationStatus>
AppState::verifyAndMaybeCorrect(QString fullRequest, UserProfile profile,
                                std::optional<ScreenPicture> picture) {
    if (!m_services.verification.isConfigured() || !m_response)
        co_return VerificationStatus::skipped;
    const QString combined = m_loadedProject ? m_loadedProject->combinedText : QString();
    const std::optional<VerificationResult> verdict =
        co_await m_services.verification.verify(*m_response, combined, profile);
    if (verdict && verdict->passed())
        co_return VerificationStatus::verified;
    if (verdict && verdict->correctionInstruction()) {
        const AnalyzeResult corrected = co_await m_services.gemini.correctDraft(
            *verdict->correctionInstruction(), *m_response, fullRequest, picture);
        if (corrected.response()) {
            m_response = corrected.response();
            co_return VerificationStatus::corrected;
        }
    }
    co_return VerificationStatus::unavailable;
}

AnalysisTrace AppState::buildAnalysisTrace(bool regenerated, int historyCount,
                                           const AnalysisPreferences& preferences,
                                           const ProjectContext& record) const {
    AnalysisTrace t;
    t.projectName = record.displayName();
    t.projectPathHash = record.pathHash();
    t.modelLabel = m_services.gemini.modelLabel();
    const QStringList names = m_loadedProject ? m_loadedProject->fileNames : QStringList();
    t.filesRead = int(names.size());
    t.filesSample = names.mid(0, AnalysisTrace::kSampleSize);
    t.deepRead = m_snapshotReadDeeply && !names.isEmpty();
    t.redactedSecrets = m_redactedCount;
    t.historyEntriesUsed = historyCount;
    t.preferences = preferences;
    t.recommendedChecks = m_intelligence ? m_intelligence->recommendedChecks : QStringList();
    t.freshnessRegenerated = regenerated;
    t.qualityStatus =
        m_qualityReport ? enumNames::name(m_qualityReport->status()) : QStringLiteral("unknown");
    t.verificationStatus = enumNames::name(m_verificationStatus);
    t.generatedAt = m_clock.now();
    if (m_pictureAttached) {
        t.screenshotSent = true;
        t.screenshotSize = *m_pictureAttached;
    }
    return t;
}

QCoro::Task<std::optional<AppState::PreparedAnalysis>>
AppState::prepareAnalysis(QString text, AnalysisPreferences preferences, bool dryRun) {
    // 1–3. Start from a clean slate and show the progress view.
    m_error.reset();
    clearAnalysisArtifacts();
    m_lastRoughPrompt = text;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        fail(QStringLiteral("Write what you want to change first."));
        co_return std::nullopt;
    }
    // The request alone is checked before any file is read: an oversized one is refused at once.
    if (const ValidationResult early = RequestValidator::validate({}, typed); !early.isValid()) {
        fail(early.message().value_or(kGenericMessage));
        co_return std::nullopt;
    }
    // A key pasted into the request is redacted like one in a file, before the request is sent,
    // stored in history or re-sent as recent history.
    const Redaction redactedRequest = SecretRedactor::redactWithCount(typed);
    if (redactedRequest.failed) {
        fail(kGenericMessage);
        co_return std::nullopt;
    }
    const QString request = redactedRequest.text;
    std::optional<ScreenPicture> picture = pictureFor(preferences);
    if (picture)
        m_pictureAttached = picture->size;
    m_progressSteps = progressLabels();
    m_progressStep = 0;
    m_progressText = QStringLiteral("Reading selected project files...");
    m_view = OverlayView::loading;
    notify();

    // 4–6. The files and the local audit.
    // Named before the await: this compiler mishandles a conditional temporary passed to a
    // coroutine.
    const QString query = preferences.autoFileSearch() ? request : QString();
    co_await refreshActiveProjectFiles(query, preferences.effort());
    LoadedProject snapshot = m_loadedProject.value_or(FileService::buildFromRaw({}));
    m_redactedCount = snapshot.redactedCount + redactedRequest.count;
    m_auditReport = ProjectAuditService::evaluate(
        AuditSwitches{preferences.securityAudit(), preferences.bugAudit()}, snapshot);
    const QString summary =
        m_intelligence ? m_intelligence->summary : QStringLiteral("No project files attached yet.");
    setProgress(1, summary);

    // 7–9. The guards. A dry run sends nothing, so the rate limiter neither refuses nor counts it.
    QStringList fileTexts;
    for (const auto& file : snapshot.files)
        fileTexts << file.second;
    const ValidationResult validation = RequestValidator::validate(fileTexts, request);
    if (!validation.isValid()) {
        fail(validation.message().value_or(kGenericMessage));
        co_return std::nullopt;
    }
    if (!dryRun) {
        if (!m_rateLimiter.canMakeRequest()) {
            fail(kQuotaMessage);
            co_return std::nullopt;
        }
        m_rateLimiter.recordRequest();
    }
    const std::optional<UserProfile> profile = m_services.profile.current();
    if (!profile) {
        m_view = OverlayView::onboarding;
        notify();
        co_return std::nullopt;
    }

    // 10–12. The project record, its history, and the full request. A dry run reads what the
    // live steps would store, and stores nothing.
    const QString stableKey = projectKey::stablePathHash(m_activeProjectPath);
    const QString legacyKey = projectKey::legacyKey(m_activeProjectPath);
    std::optional<ProjectContext> record;
    QList<PromptHistoryEntry> recent;
    if (dryRun) {
        record = m_services.projects.previewObserve(m_projectFiles, m_activeProjectPath);
        recent = m_services.history.recentAfterRekey(legacyKey, stableKey);
    } else {
        record = co_await m_services.projects.observe(m_projectFiles, m_activeProjectPath);
        m_services.history.rekeyProject(legacyKey, stableKey);
        recent = m_services.history.recentFor(stableKey);
    }
    const VellaroRequestBuilder builder(m_services.knowledge, *profile, *record, recent,
                                        m_auditReport, m_intelligence, preferences,
                                        FrustrationDetector::detect(text));
    PreparedAnalysis prepared{request,   std::move(snapshot), *profile,  *record,
                              stableKey, std::move(recent),   QString(), std::move(picture)};
    prepared.fullRequest = builder.buildFullPrompt(prepared.snapshot.combinedText, request);
    co_return prepared;
}

QCoro::Task<std::optional<QString>> AppState::dryRunAnalysis(QString text,
                                                             AnalysisPreferences preferences) {
    const std::optional<PreparedAnalysis> prepared =
        co_await prepareAnalysis(std::move(text), std::move(preferences), true);
    if (!prepared)
        co_return std::nullopt;
    clearAnalysisArtifacts();
    m_view = OverlayView::input;
    notify();
    co_return prepared->fullRequest;
}

QCoro::Task<> AppState::analyze(QString text, AnalysisPreferences preferences) {
    try {
        co_await runAnalysis(std::move(text), std::move(preferences));
    } catch (const BoxStoreError& e) {
        // The window keeps running: the usual message, nothing half-shown.
        VLOG("analysis") << "the store failed: " << e.what();
        clearAnalysisArtifacts();
        fail(kGenericMessage);
        throw;
    }
}

QCoro::Task<> AppState::runAnalysis(QString text, AnalysisPreferences preferences) {
    // 1–12. Everything up to the full request text.
    const std::optional<PreparedAnalysis> prepared =
        co_await prepareAnalysis(text, preferences, false);
    if (!prepared)
        co_return;
    const QString& request = prepared->request;
    const LoadedProject& snapshot = prepared->snapshot;
    const UserProfile& profile = prepared->profile;
    const ProjectContext& record = prepared->record;
    const QString& stableKey = prepared->stableKey;
    const QList<PromptHistoryEntry>& recent = prepared->recent;
    const QString& fullRequest = prepared->fullRequest;
    const std::optional<ScreenPicture>& picture = prepared->picture;
    setProgress(2, requestBuiltText(int(snapshot.fileNames.size()), picture.has_value()));

    // 13–15. Generate, and once more from scratch when the draft only repeats history.
    const AnalyzeResult generated = co_await m_services.gemini.analyze(fullRequest, picture);
    if (!generated.response()) {
        fail(messageFor(generated.failure()));
        co_return;
    }
    m_response = generated.response();
    bool regenerated = false;
    if (ResponseFreshnessService::looksStale(recent, *m_response, request)) {
        m_progressText = QStringLiteral("Regenerating because the first draft matched history...");
        notify();
        const AnalyzeResult fresh = co_await m_services.gemini.regenerateStaleDraft(
            fullRequest, request, *m_response, picture);
        if (fresh.response()) {
            m_response = fresh.response();
            regenerated = true;
        }
    }

    // 16–19. Local quality, the second pass, and quality again on what now stands.
    const auto evaluateQuality = [&] {
        m_qualityReport = ResponseQualityService::evaluate(m_intelligence, snapshot.fileNames,
                                                           preferences, *m_response);
    };
    evaluateQuality();
    setProgress(
        3, QStringLiteral("Checking the draft for stale output, missing files, and risky advice."));
    m_verificationStatus = co_await verifyAndMaybeCorrect(fullRequest, profile, picture);
    evaluateQuality();

    // 20–22. Trace, history entry, project count and sync event.
    m_trace = buildAnalysisTrace(regenerated, int(recent.size()), preferences, record);
    PromptHistoryEntry entry;
    entry.projectPathHash = stableKey;
    entry.roughPrompt = request;
    entry.improvedPrompt = m_response->improvedPrompt();
    entry.issuesFound = m_response->issues();
    entry.timestamp = m_clock.now();
    entry.qualityStatus = m_qualityReport->statusName();
    entry.qualitySummary = m_qualityReport->summary();
    entry.auditStatus = m_auditReport->status();
    entry.auditSummary = m_auditReport->summary();
    entry.auditReport = m_auditReport;
    entry.trace = m_trace;
    m_services.history.add(entry);
    applyHistoryRetention();
    co_await m_services.projects.recordAnalysis(record);

    Json metadata = Json::object();
    metadata["projectPathHash"] = json::toStd(stableKey);
    metadata["filesRead"] = m_trace->filesRead;
    metadata["redactedSecrets"] = m_trace->redactedSecrets;
    metadata["historyEntriesUsed"] = int(recent.size());
    metadata["qualityStatus"] = json::toStd(m_qualityReport->statusName());
    metadata["auditStatus"] = json::toStd(m_auditReport->status());
    metadata["auditIssueCount"] = int(m_auditReport->issues().size());
    metadata["verificationStatus"] = json::toStd(enumNames::name(m_verificationStatus));
    metadata["modelLabel"] = json::toStd(m_services.gemini.modelLabel());
    metadata["freshnessRegenerated"] = regenerated;
    co_await enqueueSyncEvent(SyncEventType::analysisCreated, std::move(metadata));
    co_await refreshBackendSync();

    // 23–24. Tell the main window, then show the result.
    if (onAnalysisSaved)
        co_await onAnalysisSaved(entry);
    setProgress(4, QStringLiteral("Prompt ready to copy."));
    m_view = OverlayView::results;
    notify();
}
