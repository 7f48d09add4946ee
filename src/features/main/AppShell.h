#pragma once

#include "app/Navigation.h"
#include "core/LocalDateTime.h"
#include "models/PromptHistoryEntry.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class Clipboard;
class ModalBarrier;
class NotificationsPanel;
class NotificationsService;
class Sidebar;
class TopBar;

// The main window's frame once the user is in: the sidebar, the top bar and the current
// section's body, with up to three layers above them (the notifications panel, one saved
// analysis shown read-only, and settings). The section and whether settings are open live in
// the state; the shell rebuilds whenever the state changes.
class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSectionFadeMs = 240;
    static constexpr qreal kSectionSlide = 0.012;
    static constexpr int kPanelTop = 54;
    static constexpr int kPanelRight = 56;

    struct Actions {
        // Shows the overlay with an empty composer.
        std::function<void()> newAnalysis;
        // Registers the global hotkeys again; for the quick templates section.
        std::function<void()> bindingsChanged;
        // Builds the settings modal's content; an empty panel when not given.
        std::function<QWidget*()> settingsContent;
    };

    // The notifications come from the state's services; clipboard serves the read-only
    // result view's copy icon and may be null.
    AppShell(AppState& state, Actions actions, Clipboard* clipboard,
             const Clock& clock = SystemClock::instance(), QWidget* parent = nullptr);
    ~AppShell() override;

    void rebuild();

    // -1 when moving to an earlier section than the one shown at the last build, else +1.
    static int directionFor(int index, int lastIndex) { return index < lastIndex ? -1 : 1; }
    int lastDirection() const { return m_lastDirection; }
    int lastSectionIndex() const { return m_lastSectionIndex; }
    QWidget* sectionBody() const { return m_body; }
    ShellSection bodySection() const { return m_bodySection; }

    bool notificationsOpen() const { return m_notificationsOpen; }
    void toggleNotifications();
    const std::optional<PromptHistoryEntry>& openedEntry() const { return m_openedEntry; }
    void openEntry(const PromptHistoryEntry& entry);
    void closeEntry();
    // Closes the topmost layer (settings, then the opened entry, then notifications); false
    // when none is open.
    bool closeTopmostLayer();

    Sidebar* sidebar() const { return m_sidebar; }
    TopBar* topBar() const { return m_topBar; }
    NotificationsPanel* notificationsPanel() const { return m_panel; }
    QWidget* notificationsLayer() const { return m_notificationsLayer; }
    ModalBarrier* entryLayer() const { return m_entryLayer; }
    ModalBarrier* settingsLayer() const { return m_settingsLayer; }
    // The layers shown, bottom to top.
    QList<QWidget*> layers() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildBody(ShellSection section);
    void showSection(ShellSection section, int direction);
    void syncLayers();
    void placeLayers();
    void refreshNotifications();
    QCoro::Task<> dismissNotification(QString id);
    QCoro::Task<> clearNotifications();

    AppState& m_state;
    Actions m_actions;
    Clipboard* m_clipboard;
    const Clock& m_clock;
    NotificationsService* m_notifications;

    bool m_notificationsOpen = false;
    int m_lastSectionIndex = 0;
    int m_lastDirection = 1;
    std::optional<PromptHistoryEntry> m_openedEntry;

    Sidebar* m_sidebar;
    TopBar* m_topBar;
    QWidget* m_bodyHost;
    QWidget* m_body = nullptr;
    ShellSection m_bodySection = ShellSection::home;
    QPointer<QWidget> m_leavingBody;
    QPointer<QObject> m_sectionAnimation;

    QWidget* m_notificationsLayer = nullptr;
    NotificationsPanel* m_panel = nullptr;
    ModalBarrier* m_entryLayer = nullptr;
    ModalBarrier* m_settingsLayer = nullptr;
};
