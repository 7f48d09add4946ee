#include "app/AppState.h"

#include "services/stores/ProfileService.h"
#include "services/stores/SettingsService.h"

AppState::AppState(Services services)
    : m_services(services)
    , m_view(services.profile.hasProfile() ? OverlayView::input : OverlayView::onboarding) {}

AppState::~AppState() = default;

int AppState::addObserver(std::function<void()> observer, QObject* context) {
    const int id = m_nextObserverId++;
    m_observers.append(Observer{id, std::move(observer), context, context != nullptr});
    return id;
}

void AppState::removeObserver(int id) {
    m_observers.removeIf([id](const Observer& o) { return o.id == id; });
}

void AppState::notify() {
    // Copy: an observer may add or remove observers while being called.
    const QList<Observer> observers = m_observers;
    for (const Observer& o : observers) {
        if (o.hasContext && !o.context)
            continue;
        o.callback();
    }
    m_observers.removeIf([](const Observer& o) { return o.hasContext && !o.context; });
}

void AppState::showInput() {
    m_view = OverlayView::input;
    notify();
}

void AppState::showHome() {
    m_shellSection = ShellSection::templates;
    m_view = OverlayView::home;
    notify();
}

void AppState::setShellSection(ShellSection section) {
    m_shellSection = section;
    notify();
}

void AppState::openSettings(SettingsTab tab) {
    m_settingsTab = tab;
    m_settingsOpen = true;
    m_view = OverlayView::home;
    notify();
}

void AppState::closeSettings() {
    m_settingsOpen = false;
    notify();
}

void AppState::setSettingsTab(SettingsTab tab) {
    m_settingsTab = tab;
    notify();
}

void AppState::setPrefillPrompt(std::optional<QString> text) {
    m_prefillPrompt = std::move(text);
    notify();
}

void AppState::markPrefillPromptApplied() {
    if (!m_prefillPrompt)
        return;
    m_prefillPrompt.reset();
    notify();
}

void AppState::dismissError() {
    m_error.reset();
    notify();
}

std::optional<QString> AppState::selectedProjectHash() const {
    if (m_usesLocalSelection)
        return m_localSelectedHash;
    return m_services.settings.selectedProjectHash();
}

std::optional<UserProfile> AppState::profile() const {
    return m_services.profile.current();
}

QCoro::Task<> AppState::saveProfile(UserProfile profile) {
    co_await m_services.profile.save(std::move(profile));
    notify();
}

QCoro::Task<> AppState::completeOnboarding(UserProfile profile) {
    co_await m_services.profile.save(std::move(profile));
    m_view = OverlayView::home;
    notify();
}
