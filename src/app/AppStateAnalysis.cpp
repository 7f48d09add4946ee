// The analysis: from the composer's rough request to a saved, checked, copy-ready prompt.
#include "app/AppState.h"

#include "platform/AppConfig.h"
#include "security/RequestValidator.h"
#include "services/analysis/AnalyzeResult.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/ResponseFreshnessService.h"
#include "services/analysis/ResponseQualityService.h"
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

QString requestBuiltText(int files) {
    if (files == 0)
        return QStringLiteral("Gemini is using the current request and visible screen context.");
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

QCoro::Task<VerificationStatus> AppState::verifyAndMaybeCorrect(QString fullRequest,
                                                                UserProfile profile) {
    if (!m_services.verification.isConfigured() || !m_response)
        co_return VerificationStatus::skipped;
    const QString combined = m_loadedProject ? m_loadedProject->combinedText : QString();
    const std::optional<VerificationResult> verdict =
        co_await m_services.verification.verify(*m_response, combined, profile);
    if (verdict && verdict->passed())
        co_return VerificationStatus::verified;
    if (verdict && verdict->correctionInstruction()) {
        const AnalyzeResult corrected = co_await m_services.gemini.correctDraft(
            *verdict->correctionInstruction(), *m_response, fullRequest);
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
    t.redactedSecrets = m_redactedCount;
    t.historyEntriesUsed = historyCount;
    t.preferences = preferences;
    t.recommendedChecks = m_intelligence ? m_intelligence->recommendedChecks : QStringList();
    t.freshnessRegenerated = regenerated;
    t.qualityStatus = m_qualityReport ? responseQualityStatus::name(m_qualityReport->status())
                                      : QStringLiteral("unknown");
    t.verificationStatus = verificationStatus::name(m_verificationStatus);
    t.generatedAt = m_clock.now();
    return t;
}
