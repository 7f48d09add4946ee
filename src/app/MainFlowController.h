#pragma once

#include "models/UserProfile.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

class AppState;
class AuthService;

// The main window's stages, in the order a new user meets them.
enum class MainStage { auth, linking, onboarding, app };

// Decides the main window's stage purely from stored facts (who is signed in, whether linking
// was finished, whether a profile is stored), so that a restart lands where the user left.
// The stage moves only through the actions below, each of which recomputes it and tells.
class MainFlowController : public QObject {
    Q_OBJECT
public:
    // The window's state of the moment: a sign-in by another account replaces it.
    using StateAccess = std::function<AppState&()>;
    // Opens the signed-in account's own boxes when they are not the ones open; run before
    // the stage moves on from a sign-in.
    using OpenAccountBoxes = std::function<QCoro::Task<>()>;

    MainFlowController(AuthService& auth, StateAccess state, OpenAccountBoxes openBoxes = {},
                       QObject* parent = nullptr);

    MainStage stage() const { return m_stage; }
    static MainStage computeStage(const AuthService& auth, const AppState& state);

    QCoro::Task<> onAuthenticated();
    QCoro::Task<> onLinkingComplete();
    QCoro::Task<> completeOnboarding(UserProfile profile);
    QCoro::Task<> signOut();

Q_SIGNALS:
    // After every recomputation, whether or not the stage changed.
    void stageChanged();

private:
    void advance();

    AuthService& m_auth;
    StateAccess m_state;
    OpenAccountBoxes m_openBoxes;
    MainStage m_stage;
};
