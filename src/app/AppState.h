#pragma once

#include "app/Navigation.h"
#include "models/UserProfile.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class ProfileService;
class SettingsService;

// The observable state of one window and the hub of its operations. Screens read it through
// the getters and rebuild when it notifies; every user action that changes data goes through
// an operation here. Each window has its own; they meet only through messages and the boxes.
class AppState : public QObject {
    Q_OBJECT
public:
    // The services the state works through; owned by the window's AppServices.
    struct Services {
        ProfileService& profile;
        SettingsService& settings;
    };

    using FileList = QList<std::pair<QString, QString>>; // file name → text, in order

    explicit AppState(Services services);
    ~AppState() override;

    // Observers: called synchronously, in registration order, on every notify. An observer
    // registered with a context goes away with it.
    int addObserver(std::function<void()> observer, QObject* context = nullptr);
    void removeObserver(int id);

    // Navigation.
    OverlayView view() const { return m_view; }
    ShellSection shellSection() const { return m_shellSection; }
    bool settingsOpen() const { return m_settingsOpen; }
    SettingsTab settingsTab() const { return m_settingsTab; }
    void showInput();
    void showHome();
    void setShellSection(ShellSection section);
    void openSettings(SettingsTab tab = SettingsTab::general);
    void closeSettings();
    void setSettingsTab(SettingsTab tab);

    // The composer's one-time prefill and the overlay's error banner.
    const std::optional<QString>& prefillPrompt() const { return m_prefillPrompt; }
    void setPrefillPrompt(std::optional<QString> text);
    void markPrefillPromptApplied();
    const std::optional<QString>& error() const { return m_error; }
    void dismissError();
    const std::optional<QString>& lastRoughPrompt() const { return m_lastRoughPrompt; }

    // The current files and the project they come from.
    const FileList& projectFiles() const { return m_projectFiles; }
    const QString& activeProjectPath() const { return m_activeProjectPath; }
    int redactedCount() const { return m_redactedCount; }

    // Progress of the running analysis.
    const std::optional<QString>& progressText() const { return m_progressText; }
    const QStringList& progressSteps() const { return m_progressSteps; }
    int progressStep() const { return m_progressStep; }

    // The selected project: kept inside the window (overlay) or in the settings (main window).
    std::optional<QString> selectedProjectHash() const;
    bool usesLocalSelection() const { return m_usesLocalSelection; }

    // Callbacks to the other window (overlay only) and sign-out (main window only).
    std::function<QCoro::Task<>(QString key)> onProjectSelected;
    std::function<QCoro::Task<>()> onSignOut;

    // Profile.
    std::optional<UserProfile> profile() const;
    QCoro::Task<> saveProfile(UserProfile profile);
    QCoro::Task<> completeOnboarding(UserProfile profile);

    const Services& services() const { return m_services; }

protected:
    void notify();

private:
    struct Observer {
        int id;
        std::function<void()> callback;
        QPointer<QObject> context;
        bool hasContext;
    };

    Services m_services;
    QList<Observer> m_observers;
    int m_nextObserverId = 1;

    OverlayView m_view;
    ShellSection m_shellSection = ShellSection::home;
    bool m_settingsOpen = false;
    SettingsTab m_settingsTab = SettingsTab::general;
    std::optional<QString> m_prefillPrompt;
    std::optional<QString> m_lastRoughPrompt;
    std::optional<QString> m_error;
    FileList m_projectFiles;
    QString m_activeProjectPath = QStringLiteral("untitled");
    int m_redactedCount = 0;
    std::optional<QString> m_progressText;
    QStringList m_progressSteps;
    int m_progressStep = 0;
    std::optional<QString> m_localSelectedHash;
    bool m_usesLocalSelection = false;
};
