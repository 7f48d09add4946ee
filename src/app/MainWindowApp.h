#pragma once

#include <QWidget>

#include <functional>

class AppState;

// The main window's root screen. It shows the stage of the main flow; the stage screens
// (sign-in, linking, onboarding, shell) plug in here.
class MainWindowApp : public QWidget {
    Q_OBJECT
public:
    // What the screens may ask of the main window beyond the state.
    struct Actions {
        std::function<void()> toggleOverlay;   // the analysis hotkey's action
        std::function<void()> registerHotkeys; // after a hotkey setting or binding changed
    };

    explicit MainWindowApp(AppState& state, Actions actions = {}, QWidget* parent = nullptr);

    const Actions& actions() const { return m_actions; }

    // Shows a stage screen over the whole window (taking ownership), or, with none, the
    // window's own face again. The screen shown before is deleted.
    void setStageScreen(QWidget* screen);
    QWidget* stageScreen() const { return m_stage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState& m_state;
    Actions m_actions;
    QWidget* m_stage = nullptr;
};
