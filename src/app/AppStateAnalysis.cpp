// The analysis as a window shows it: the service runs the steps; the state shows each one.
#include "app/AppState.h"

#include "core/Async.h"
#include "core/Log.h"
#include "platform/BoxStore.h"
#include "services/analysis/AnalysisService.h"
#include "services/analysis/GeminiService.h"

// Resets everything a previous analysis showed, without notifying; the caller notifies once its
// own changes are made. A window left on results goes back to input, since there is nothing left
// to show there. The error and the redacted count are not touched here.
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

// Shows the message on the composer and hands the request back: the last text as prefill when one
// exists, and the last choices.
void AppState::fail(const QString& message) {
    m_error = message;
    m_view = OverlayView::input;
    // The request is the user's: the composer gets it back as it was sent, ready to go again.
    if (m_lastRoughPrompt)
        m_prefillPrompt = m_lastRoughPrompt;
    // Copied even when unset; the composer then starts with the usual choices instead of stale
    // ones.
    m_composerChoices = m_lastPreferences;
    qCDebug(lcAnalysis).noquote().nospace() << "analysis stopped; the request is kept";
    notify();
}

void AppState::setProgress(int step, std::optional<QString> text) {
    m_progressStep = step;
    m_progressText = std::move(text);
    notify();
}

// No notification: the picture is only read when the next request is built, which copies it into
// the request.
void AppState::setScreenPicture(std::optional<ScreenPicture> picture) {
    m_screenPicture = std::move(picture);
}

std::optional<ScreenPicture> AppState::pictureFor(const AnalysisPreferences& preferences) const {
    return m_services.analysis.pictureToSend(m_screenPicture, preferences);
}

void AppState::setScreenCaptureProblem(std::optional<QString> problem) {
    m_screenCaptureProblem = std::move(problem);
    notify();
}

// Both are needed: a capture problem rules pictures out even when the model could take them.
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
    // An unchanged value returns early, so the other window is not told the same state twice.
    if (on == m_composerScreenSwitch)
        return;
    m_composerScreenSwitch = on;
    if (onScreenSwitchChanged)
        async::startDetached(onScreenSwitchChanged(on), "screen switch");
}

bool AppState::shouldAskScreenPictureConsent() const {
    return screenPicturesPossible() && screenPictureConsent() == ScreenPictureConsent::ask;
}

// Nothing is stored: the picture checks read the live model each time, so a notification is enough
// to show them again.
void AppState::modelChanged() {
    notify();
}

void AppState::startTemplateAnalysis(QString text) {
    // A new request: the composer starts from this text and the usual choices.
    m_prefillPrompt = std::move(text);
    m_composerChoices.reset();
    m_error.reset();
    m_view = OverlayView::input;
    notify();
}

void AppState::editLastPrompt() {
    // A prompt that is only whitespace counts as none, so the improved prompt of the shown
    // response is used. For example, a last prompt of "  " with a response present prefills the
    // improved prompt. With neither, the composer is given an empty text.
    if (m_lastRoughPrompt && !m_lastRoughPrompt->trimmed().isEmpty())
        m_prefillPrompt = m_lastRoughPrompt;
    else if (m_response)
        m_prefillPrompt = m_response->improvedPrompt();
    else
        m_prefillPrompt = QString();
    m_view = OverlayView::input;
    notify();
}

// ---- The analysis: the service runs the steps, this state shows them.

void AppState::showOutcome(const AnalysisOutcome& sofar) {
    // Copies what the outcome holds so far, unset parts included, so partial steps show exactly
    // what the service has. The redacted count is kept from before when the outcome carries none.
    m_response = sofar.response;
    m_qualityReport = sofar.quality;
    m_auditReport = sofar.audit;
    m_trace = sofar.trace;
    m_verificationStatus = sofar.verification;
    m_pictureAttached = sofar.pictureAttached;
    if (sofar.redactedCount)
        m_redactedCount = *sofar.redactedCount;
}

void AppState::started(const QStringList& labels, const QString& text,
                       const AnalysisOutcome& sofar) {
    showOutcome(sofar);
    m_progressSteps = labels;
    m_progressStep = 0;
    m_progressText = text;
    m_view = OverlayView::loading;
    notify();
}

void AppState::progressed(int step, const std::optional<QString>& text,
                          const AnalysisOutcome& sofar) {
    showOutcome(sofar);
    setProgress(step, text);
}

// The files are refreshed for this query and effort first, so the fields copied below describe the
// snapshot just read.
QCoro::Task<AnalysisProject> AppState::readProject(QString query, ModelEffort effort) {
    co_await refreshActiveProjectFiles(query, effort);
    AnalysisProject project;
    project.snapshot = m_loadedProject;
    project.intelligence = m_intelligence;
    project.files = m_projectFiles;
    project.path = m_activeProjectPath;
    project.readDeeply = m_snapshotReadDeeply;
    co_return project;
}

// Where an analysis stopped short: the failure's sentence, or onboarding for the profile.
void AppState::showStop(const AnalysisOutcome& outcome) {
    showOutcome(outcome);
    // A missing profile sends the window to onboarding without an error; any other stop shows the
    // outcome's message, or the generic one.
    if (outcome.needsProfile) {
        m_view = OverlayView::onboarding;
        notify();
    } else {
        fail(outcome.error.value_or(AnalysisService::genericFailureMessage()));
    }
}

// The text and choices are kept so that `fail` can hand them back to the composer.
void AppState::beginAnalysis(const QString& text, const AnalysisPreferences& preferences) {
    m_error.reset();
    clearAnalysisArtifacts();
    m_lastRoughPrompt = text;
    m_lastPreferences = preferences;
}

QCoro::Task<std::optional<QString>> AppState::dryRunAnalysis(QString text,
                                                             AnalysisPreferences preferences) {
    beginAnalysis(text, preferences);
    // Named before the await: GCC 12 destroys a braced temporary inside co_await twice.
    AnalysisService::Request request{std::move(text), std::move(preferences), m_screenPicture};
    // The state is passed as the service's steps, so `started`, `progressed` and `readProject`
    // show the run and read the project here.
    const AnalysisOutcome outcome = co_await m_services.analysis.dryRun(std::move(request), *this);
    if (!outcome.fullRequest) {
        showStop(outcome);
        co_return std::nullopt;
    }
    // A dry run sends nothing, so what the steps showed is cleared and the composer stays in view.
    clearAnalysisArtifacts();
    m_view = OverlayView::input;
    notify();
    co_return outcome.fullRequest;
}

QCoro::Task<> AppState::analyze(QString text, AnalysisPreferences preferences) {
    try {
        co_await runAnalysis(std::move(text), std::move(preferences));
    } catch (const BoxStoreError& e) {
        // The window keeps running: the usual message, nothing half-shown.
        qCWarning(lcAnalysis).noquote().nospace() << "the store failed: " << e.what();
        // Cleared before `fail` so no half-finished result stays visible; `fail` then sets the
        // input view and notifies. Only store failures are caught; the exception still reaches the
        // caller.
        clearAnalysisArtifacts();
        fail(AnalysisService::genericFailureMessage());
        throw;
    }
}

QCoro::Task<> AppState::runAnalysis(QString text, AnalysisPreferences preferences) {
    beginAnalysis(text, preferences);
    // Named before the await: GCC 12 destroys a braced temporary inside co_await twice.
    AnalysisService::Request request{std::move(text), std::move(preferences), m_screenPicture};
    const AnalysisOutcome outcome = co_await m_services.analysis.run(std::move(request), *this);
    if (!outcome.finished()) {
        showStop(outcome);
        co_return;
    }
    showOutcome(outcome);
    // The sync state is refreshed before the main window is told, and that callback is awaited
    // before the results view appears.
    co_await refreshBackendSync();

    // Tell the main window, then show the result.
    if (onAnalysisSaved)
        co_await onAnalysisSaved(*outcome.entry);
    setProgress(4, QStringLiteral("Prompt ready to copy."));
    m_view = OverlayView::results;
    notify();
}
