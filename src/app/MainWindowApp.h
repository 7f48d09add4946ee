#pragma once

#include <QWidget>

class AppState;

// The main window's root screen. It shows the stage of the main flow; the stage screens
// (sign-in, linking, onboarding, shell) plug in here.
class MainWindowApp : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowApp(AppState& state, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_state;
};
