/*
 * Hosts one stage screen at a time for the main flow controller and swaps it when the controller's
 * stage changes. showStage snapshots the outgoing screen, hides it and deletes it later, builds
 * the new screen through buildStage and, when fading, starts a cross-fade from the snapshot while
 * the new screen slides up into place. The screens get only callbacks into the flow or the state;
 * the stage changes those callbacks cause come back here through stageChanged. The first painted
 * frame, or a timeout, emits firstFrameDone once.
 */
#include "features/main/MainWindowApp.h"

#include "app/AppState.h"
#include "controls/CrossFade.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/main/AppShell.h"
#include "features/main/OnboardingFlow.h"
#include "features/main/ProjectLinkingScreen.h"
#include "features/main/RegistrationScreen.h"
#include "services/projects/ProjectDetectionService.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QTimer>

namespace {

// Name used in the debug log; "?" covers any value outside the switch.
const char* stageName(MainStage stage) {
    switch (stage) {
    case MainStage::auth:
        return "auth";
    case MainStage::linking:
        return "linking";
    case MainStage::onboarding:
        return "onboarding";
    case MainStage::app:
        return "app";
    }
    return "?";
}

// The onboarding's hotkey, registered at once: what is in force afterwards, and why the chosen
// combination is not, when it is not.
QCoro::Task<OnboardingFlow::HotkeyOutcome> chooseHotkey(AppState* state, QString combo) {
    // After the change, the hotkey in force is read back; when none is in force, the chosen
    // combination is reported along with the state's hotkey problem.
    co_await state->changeAnalysisHotkey(combo);
    OnboardingFlow::HotkeyOutcome outcome{state->analysisHotkey().value_or(combo),
                                          state->hotkeyProblem()};
    co_return outcome;
}

} // namespace

MainWindowApp::MainWindowApp(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_shownStage(m_inputs.flow.stage()) {
    setObjectName(QStringLiteral("MainWindowApp"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    connect(&m_inputs.flow, &MainFlowController::stageChanged, this, [this] {
        // Comparing against the shown stage means a repeated signal for the same stage does not
        // rebuild the screen.
        if (m_inputs.flow.stage() != m_shownStage)
            showStage(m_inputs.flow.stage(), true);
    });
    // The first stage appears without a fade.
    showStage(m_shownStage, false);
    // If the window never paints, firstFrameDone still fires once kFirstFrameWaitMs has passed.
    QTimer::singleShot(kFirstFrameWaitMs, this, [this] { markFirstFrame(); });
}

void MainWindowApp::markFirstFrame() {
    // The flag makes sure the paint event and the timer together emit firstFrameDone only once.
    if (m_painted)
        return;
    m_painted = true;
    // Queued: once this frame is out, the work that can wait starts after it.
    QMetaObject::invokeMethod(this, &MainWindowApp::firstFrameDone, Qt::QueuedConnection);
}

QWidget* MainWindowApp::buildStage(MainStage stage) {
    MainFlowController& flow = m_inputs.flow;
    AppState& state = m_inputs.state();
    switch (stage) {
    case MainStage::auth:
        // The account task is started detached, so the screen's callback returns at once.
        return new RegistrationScreen(RegistrationScreen::Inputs{
            m_inputs.auth,
            [&flow] { async::startDetached(flow.onAuthenticated(), "open the account"); }});
    case MainStage::linking: {
        const ProjectDetectionService& detection = state.services().detection;
        // detection is captured by reference, so each call from the screen runs a fresh detectAll.
        return new ProjectLinkingScreen(ProjectLinkingScreen::Inputs{
            state.services().projects, [&detection] { return detection.detectAll(); },
            m_inputs.folderChooser, state.services().fileSystem,
            [&flow] { return flow.onLinkingComplete(); }});
    }
    case MainStage::onboarding: {
        return new OnboardingFlow(OnboardingFlow::Actions{
            [&state](QString combo) { return chooseHotkey(&state, std::move(combo)); },
            [&flow](UserProfile profile) { return flow.completeOnboarding(std::move(profile)); }});
    }
    case MainStage::app: {
        const Actions& actions = m_inputs.actions;
        return new AppShell(state,
                            AppShell::Actions{actions.newAnalysis, actions.registerHotkeys,
                                              actions.settingsContent},
                            &m_inputs.clipboard);
    }
    }
    return nullptr;
}

void MainWindowApp::showStage(MainStage stage, bool fade) {
    QPixmap before;
    // The snapshot is taken only for a fade with an old screen in a visible window; otherwise
    // before stays null and no cross-fade starts.
    if (fade && m_stage && isVisible())
        before = m_stage->grab();
    if (m_stage) {
        // Hidden at once; deleted later, as the action that got here may run inside it.
        m_stage->hide();
        m_stage->deleteLater();
    }
    m_shownStage = stage;
    qCDebug(lcMainFlow).noquote().nospace() << "showing " << stageName(stage);
    m_stage = buildStage(stage);
    m_stage->setParent(this);
    m_stage->setGeometry(rect());
    m_stage->show();
    // A running fade is dropped before a new one is set up, so two overlays never stack.
    if (m_fade)
        m_fade->deleteLater();
    if (!before.isNull()) {
        // A guarded pointer, so the animation callback does nothing once a later stage change has
        // deleted this screen.
        QPointer<QWidget> incoming = m_stage;
        // The new screen rises from 2 % of its height below its place as it fades in.
        m_fade = CrossFade::start(this, rect(), before, AppTheme::dark().palette.background,
                                  kStageFadeMs, [this, incoming](qreal in) {
                                      if (incoming)
                                          incoming->move(0, qRound(height() * 0.02 * (1 - in)));
                                  });
    }
}

void MainWindowApp::resizeEvent(QResizeEvent*) {
    if (m_stage)
        m_stage->setGeometry(rect());
}

void MainWindowApp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::dark().palette.background);
    // Painting the background counts as the first frame.
    markFirstFrame();
}
