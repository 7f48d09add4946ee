/*
 * Builds and rewires one window's services. create fills in the platform's missing HTTP client,
 * asset store, file system and login entry, opens the per-user boxes (sealing them with the
 * account key when one is given), then constructs the services in dependency order, each taking
 * what was built before it, ending with AnalysisService over most of them. applyConfig later swaps
 * the generation model when it follows the configuration, reconfigures the verifier and rebuilds
 * the health probes. The window's AppState is created lazily by state(), from these services and
 * the platform.
 */
#include "app/AppServices.h"

#include "app/AppState.h"
#include "app/BoxNames.h"
#include "core/Log.h"
#include "platform/LocalFileSystem.h"
#include "platform/Platform.h"
#include "platform/QtAssetStore.h"
#include "platform/QtHttpClient.h"
#include "platform/XdgAutostart.h"
#include "reliability/ReliableApiCaller.h"
#include "services/analysis/AnalysisService.h"
#include "services/analysis/AzureOpenAIClient.h"
#include "services/analysis/GeminiPromptModel.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/HealthCheckService.h"
#include "services/analysis/KnowledgeBaseService.h"
#include "services/analysis/MockPromptModel.h"
#include "services/analysis/SwitchablePromptModel.h"
#include "services/analysis/VerificationService.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/ProjectDetectionService.h"
#include "services/stores/FavoritesService.h"
#include "services/stores/HistoryService.h"
#include "services/stores/HiveHistoryStore.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/ProfileService.h"
#include "services/stores/SealedBoxStore.h"
#include "services/stores/SettingsService.h"
#include "services/stores/TemplateBindingsService.h"

#include <QCoreApplication>
#include <QDir>

AppServices::AppServices() = default;

namespace {

// Mock mode swaps the live model for a local draft writer behind the same interface, and
// sends nothing anywhere: the verifier gets no endpoint or key, so it is never asked.
std::unique_ptr<PromptModel> modelFor(HttpClient& http, const AppConfig& config) {
    // Called again by applyConfig on each change, so the model is chosen fresh for every
    // configuration.
    if (config.mockMode)
        return std::make_unique<MockPromptModel>();
    return std::make_unique<GeminiPromptModel>(http, config);
}

// A copy of the configuration; only in mock mode are the verifier's endpoint and key emptied.
AppConfig verifierConfigFor(const AppConfig& config) {
    AppConfig verifier = config;
    if (config.mockMode) {
        verifier.azureOpenAiEndpoint.clear();
        verifier.azureOpenAiApiKey.clear();
    }
    return verifier;
}

} // namespace

HealthCheckService AppServices::healthFor(const AppConfig& config) const {
    // In mock mode the probes use the mock variant; otherwise they probe the model in use and the
    // verifier client.
    return config.mockMode ? HealthCheckService::forMockMode()
                           : HealthCheckService::forModels(*m_model, *m_verifierClient);
}

void AppServices::applyConfig(const AppConfig& config) {
    if (m_switchable)
        m_switchable->use(modelFor(*m_http, config));
    m_verifierClient->reconfigure(verifierConfigFor(config));
    *m_health = healthFor(config);
    if (m_state)
        m_state->modelChanged();
}
void AppServices::loadKnowledge() {
    // A failed load is only logged; requests are still built without the knowledge.
    if (const auto loaded = m_knowledge->loadAll(); !loaded)
        qCWarning(lcKnowledge).noquote().nospace() << loaded.error();
}

AppServices::~AppServices() = default;

QCoro::Task<std::unique_ptr<AppServices>>
AppServices::create(Platform& platform, QString userId, std::unique_ptr<PromptModel> model,
                    Knowledge knowledge, std::shared_ptr<const SecretKey> dataKey) {
    // Plain new because the constructor is private, which make_unique cannot reach.
    std::unique_ptr<AppServices> s(new AppServices);
    s->m_userId = userId;
    // Each platform piece left empty is filled here and stays on the platform afterwards.
    if (!platform.http)
        platform.http = std::make_unique<QtHttpClient>();
    if (!platform.assets)
        platform.assets = std::make_unique<QtAssetStore>();
    if (!platform.fileSystem)
        platform.fileSystem = LocalFileSystem::shared();
    // The login entry starts the window program, which lives beside the command line.
    if (!platform.launchAtLogin && platform.environment)
        platform.launchAtLogin = std::make_unique<XdgAutostart>(
            *platform.environment,
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vellaro")));

    // 1. The per-user boxes, in their fixed order: sealed with the account's key when given.
    const QStringList bases = boxNames::perUserBases();
    QStringList names;
    for (const QString& base : bases)
        names << boxNames::perUser(base, userId);
    BoxStore* boxes = platform.boxes.get();
    // Sealing needs both a key and a user: with an empty userId the boxes stay unsealed even when
    // a key was given.
    if (dataKey && !userId.isEmpty()) {
        s->m_sealed = std::make_unique<SealedBoxStore>(*boxes, std::move(dataKey), names);
        // The counts are summed over every box; compact runs once, after all of them, and only if
        // at least one entry was sealed.
        int sealed = 0;
        for (const QString& name : std::as_const(names))
            sealed += s->m_sealed->sealPlainEntries(name);
        // The clear text must not linger in the file's old pages.
        if (sealed > 0)
            s->m_sealed->compact();
        // From here on every box is opened through the sealing store.
        boxes = s->m_sealed.get();
    }
    for (const QString& name : std::as_const(names))
        s->m_boxes.append(boxes->box(name));
    // Looks up a box by its base's position in bases, which lines up with m_boxes because both
    // were filled in the same order.
    auto box = [&](const QString& base) { return s->m_boxes.at(bases.indexOf(base)); };

    // 2. The curated knowledge. Without it requests are still built, only thinner.
    s->m_knowledge = std::make_unique<KnowledgeBaseService>(*platform.assets);
    if (knowledge == Knowledge::now)
        s->loadKnowledge();

    // 3–4. The model clients. Unless a caller brings its own model, the one in use follows
    // the configuration (applyConfig).
    s->m_http = platform.http.get();
    // A caller's model is kept as is; otherwise a SwitchablePromptModel wraps the configured one
    // and m_switchable remembers it for applyConfig.
    if (model) {
        s->m_model = std::move(model);
    } else {
        auto switchable =
            std::make_unique<SwitchablePromptModel>(modelFor(*platform.http, platform.config));
        s->m_switchable = switchable.get();
        s->m_model = std::move(switchable);
    }
    s->m_verifierClient =
        std::make_unique<AzureOpenAIClient>(*platform.http, verifierConfigFor(platform.config));

    // 5. Notifications, seeded once per store.
    s->m_notifications = std::make_unique<NotificationsService>(box(boxNames::notifications));
    // Awaited before the remaining services are built, so create suspends here.
    co_await s->m_notifications->seedIfNeeded();

    // 6. The store services.
    s->m_profile = std::make_unique<ProfileService>(box(boxNames::userProfile));
    s->m_projects = std::make_unique<ProjectContextService>(box(boxNames::projectContexts));
    s->m_detection = std::make_unique<ProjectDetectionService>(platform.fileSystem);
    s->m_history = std::make_unique<HistoryService>(HiveHistoryStore(box(boxNames::promptHistory)));
    s->m_settings = std::make_unique<SettingsService>(box(boxNames::appSettings));
    s->m_outbox = std::make_unique<LocalSyncOutboxService>(box(boxNames::syncOutbox));

    // 7–8. Generation, verification and their health probes.
    const auto generationLimit = platform.config.generationTimeout + std::chrono::seconds(2);
    s->m_gemini = std::make_unique<GeminiService>(
        *s->m_model,
        ReliableApiCaller(generationLimit, &async::sleep, &ReliableApiCaller::randomJitter,
                          ReliableApiCaller::firstPauseFor(generationLimit)));
    s->m_verification = std::make_unique<VerificationService>(*s->m_verifierClient);
    // Built only after the model and the verifier client exist, since healthFor uses both.
    s->m_health = std::make_unique<HealthCheckService>(s->healthFor(platform.config));

    // 9. Favourites and template bindings.
    s->m_favorites = std::make_unique<FavoritesService>(box(boxNames::favorites));
    s->m_templateBindings =
        std::make_unique<TemplateBindingsService>(box(boxNames::templateBindings));

    // 10. The analysis; the window's state is made when first asked for.
    s->m_analysis = std::make_unique<AnalysisService>(AnalysisService::Services{
        *platform.boxes, *s->m_profile, *s->m_projects, *s->m_history, *s->m_gemini,
        *s->m_verification, *s->m_outbox, *s->m_settings, *s->m_favorites, *s->m_knowledge});
    // Set last; state() reads m_platform, so it is only valid on an AppServices that create has
    // finished.
    s->m_platform = &platform;
    co_return s;
}

AppState& AppServices::state() const {
    // Built on the first call only; later calls return the same state. Notifications, template
    // bindings and the login entry go in as pointers, and the login entry may be null.
    if (!m_state) {
        m_state = std::make_unique<AppState>(AppState::Services{
            *m_analysis, *m_profile, *m_projects, *m_history, *m_gemini, *m_verification, *m_health,
            *m_outbox, *m_settings, *m_favorites, *m_knowledge, m_platform->fileSystem,
            m_platform->config, *m_detection, m_notifications.get(), m_templateBindings.get(),
            m_platform->launchAtLogin.get()});
    }
    return *m_state;
}

QStringList AppServices::openedBoxNames() const {
    // In the order of m_boxes, which is the opening order.
    QStringList names;
    for (const Box& b : m_boxes)
        names << b.name();
    return names;
}
