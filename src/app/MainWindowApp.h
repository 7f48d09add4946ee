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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_state;
    Actions m_actions;
};
