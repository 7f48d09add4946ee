#pragma once

#include "platform/BoxStore.h"
#include "security/SecretKey.h"
#include "services/analysis/PromptModel.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class AnalysisService;
class AppState;
class AzureOpenAIClient;
class FavoritesService;
class GeminiService;
class HealthCheckService;
class HttpClient;
class SwitchablePromptModel;
struct AppConfig;
class HistoryService;
class KnowledgeBaseService;
class LocalSyncOutboxService;
class NotificationsService;
class ProfileService;
class ProjectContextService;
class ProjectDetectionService;
class SealedBoxStore;
class SettingsService;
class TemplateBindingsService;
class VerificationService;
struct Platform;

// Everything one window builds over the boxes: the services and the window's AppState, through
// which screens reach every service. Created once per window, kept for the engine's life.
class AppServices {
public:
    // Opens the per-user boxes for userId (empty: the base names) in their fixed order and
    // builds the services over them. The platform must carry a box store; the HTTP client and
    // file system default to the real ones.
    // `model` replaces the generation model (Gemini, or the mock in mock mode) when given.
    // With `Knowledge::later` the knowledge files wait for `loadKnowledge` (the main window
    // reads them after its first frame; it builds no requests before).
    // With the account's `dataKey` its boxes are sealed with it (SealedBoxStore), and whatever
    // an earlier version left in them in the clear is sealed first.
    enum class Knowledge { now, later };
    static QCoro::Task<std::unique_ptr<AppServices>>
    create(Platform& platform, QString userId, std::unique_ptr<PromptModel> model = {},
           Knowledge knowledge = Knowledge::now, std::shared_ptr<const SecretKey> dataKey = {});
    ~AppServices();

    void loadKnowledge();
    // Makes the model clients and their health probes follow a changed configuration: the key,
    // the model, mock mode and the verifier. A model given to `create` stays.
    void applyConfig(const AppConfig& config);

    // The window's state, made on first use: a program that only runs an analysis (the
    // command line) never builds one.
    AppState& state() const;
    AnalysisService& analysis() const { return *m_analysis; }
    const QString& userId() const { return m_userId; }
    // The name each per-user box was opened under, in opening order.
    QStringList openedBoxNames() const;

    NotificationsService& notifications() const { return *m_notifications; }
    TemplateBindingsService& templateBindings() const { return *m_templateBindings; }
    SettingsService& settings() const { return *m_settings; }
    ProjectContextService& projects() const { return *m_projects; }
    LocalSyncOutboxService& outbox() const { return *m_outbox; }
    GeminiService& gemini() const { return *m_gemini; }

private:
    AppServices();
    HealthCheckService healthFor(const AppConfig& config) const;

    QString m_userId;
    std::unique_ptr<SealedBoxStore> m_sealed; // the account's boxes, when opened with its key
    QList<Box> m_boxes;
    std::unique_ptr<KnowledgeBaseService> m_knowledge;
    HttpClient* m_http = nullptr;
    std::unique_ptr<PromptModel> m_model;
    SwitchablePromptModel* m_switchable = nullptr; // m_model, when it follows the config
    std::unique_ptr<AzureOpenAIClient> m_verifierClient;
    std::unique_ptr<NotificationsService> m_notifications;
    std::unique_ptr<ProfileService> m_profile;
    std::unique_ptr<ProjectContextService> m_projects;
    std::unique_ptr<ProjectDetectionService> m_detection;
    std::unique_ptr<HistoryService> m_history;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<LocalSyncOutboxService> m_outbox;
    std::unique_ptr<GeminiService> m_gemini;
    std::unique_ptr<VerificationService> m_verification;
    std::unique_ptr<HealthCheckService> m_health;
    std::unique_ptr<FavoritesService> m_favorites;
    std::unique_ptr<TemplateBindingsService> m_templateBindings;
    std::unique_ptr<AnalysisService> m_analysis;
    Platform* m_platform = nullptr;
    mutable std::unique_ptr<AppState> m_state;
};
