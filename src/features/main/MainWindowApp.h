#pragma once

#include "app/MainFlowController.h"
#include "controls/CrossFade.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class AuthService;
class Clipboard;
class FilePicker;

// The main window's root screen: the screen of the main flow's current stage (sign-in,
// project linking, onboarding, the application), changed with a cross-fade.
class MainWindowApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStageFadeMs = 420;

    // What the screens may ask of the main window beyond the state.
    struct Actions {
        std::function<void()> newAnalysis;         // shows the overlay with an empty composer
        std::function<void()> registerHotkeys;     // after a hotkey setting or binding changed
        std::function<QWidget*()> settingsContent; // the settings modal; a stand-in when empty
    };

    struct Inputs {
        MainFlowController& flow;
        AuthService& auth;
        MainFlowController::StateAccess state;
        FilePicker& folderChooser;
        Clipboard& clipboard;
        Actions actions;
    };

    explicit MainWindowApp(Inputs inputs, QWidget* parent = nullptr);

    const Actions& actions() const { return m_inputs.actions; }
    MainStage shownStage() const { return m_shownStage; }
    QWidget* stageScreen() const { return m_stage; }
    // Whether a change of stage is still fading.
    bool fading() const { return m_fade; }

    // The longest the work that waits for the first frame waits, for a window not shown.
    static constexpr int kFirstFrameWaitMs = 2000;

Q_SIGNALS:
    // Once: the first frame of the stage screen is on the screen, or the wait for it is over.
    void firstFrameDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStage(MainStage stage, bool fade);
    void markFirstFrame();
    QWidget* buildStage(MainStage stage);

    Inputs m_inputs;
    MainStage m_shownStage;
    QWidget* m_stage = nullptr;
    QPointer<CrossFade> m_fade;
    bool m_painted = false;
};
