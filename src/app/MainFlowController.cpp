/*
 * Tracks which stage of the main window's flow the user is in. The stage is worked out from the
 * account, the linking flag and the profile: when the controller is built, and again after each
 * awaited step (sign-in, linking, onboarding, sign-out). stageChanged is then emitted.
 */
#include "app/MainFlowController.h"

#include "app/AppState.h"
#include "services/stores/AuthService.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"

MainFlowController::MainFlowController(AuthService& auth, StateAccess state,
                                       OpenAccountBoxes openBoxes, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_state(std::move(state))
    , m_openBoxes(std::move(openBoxes))
    , m_stage(computeStage(m_auth, m_state())) {}

// The checks run in a fixed order: no account gives auth, unfinished linking gives linking, then
// an existing profile gives app and no profile gives onboarding.
MainStage MainFlowController::computeStage(const AuthService& auth, const AppState& state) {
    if (!auth.account())
        return MainStage::auth;
    if (!state.services().settings.linkingComplete())
        return MainStage::linking;
    if (state.services().profile.hasProfile())
        return MainStage::app;
    return MainStage::onboarding;
}

void MainFlowController::advance() {
    m_stage = computeStage(m_auth, m_state());
    // Emitted after every step, even when the computed stage is the same as before.
    Q_EMIT stageChanged();
}

QCoro::Task<> MainFlowController::onAuthenticated() {
    // Without a box opener, signing in only recomputes the stage.
    if (m_openBoxes)
        co_await m_openBoxes();
    advance();
}

QCoro::Task<> MainFlowController::onLinkingComplete() {
    // The state is fetched through m_state at each call, not held, so the step uses whatever state
    // the accessor returns at that moment.
    co_await m_state().services().settings.setLinkingComplete();
    advance();
}

QCoro::Task<> MainFlowController::completeOnboarding(UserProfile profile) {
    co_await m_state().completeOnboarding(std::move(profile));
    advance();
}

QCoro::Task<> MainFlowController::signOut() {
    co_await m_auth.signOut();
    advance();
}
