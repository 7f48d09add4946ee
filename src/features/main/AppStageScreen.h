#pragma once

#include <QWidget>

#include <functional>

class AppState;
class GhostButton;

// The main window once onboarding is done: how to summon the overlay (or why the hotkey
// cannot), and signing out. It follows the state.
class AppStageScreen : public QWidget {
    Q_OBJECT
public:
    AppStageScreen(AppState& state, std::function<void()> signOut, QWidget* parent = nullptr);

    QString hint() const;
    GhostButton* signOutButton() const { return m_signOut; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState& m_state;
    GhostButton* m_signOut;
};
