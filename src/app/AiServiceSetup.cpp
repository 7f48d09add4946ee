/*
 * Applies the settings' changes to the AI service configuration. Each setter validates its input,
 * writes through the ConfigStore (keys go to the keyring first when the platform has one), then
 * goes through finish, which reloads the whole configuration and applies it to the window's
 * current services before calling onChanged. reload replaces the platform's config, emits changed
 * and starts a detached health check. Every method that awaits holds a QPointer to itself and
 * stops touching members if the object is destroyed while it waited. The source queries check the
 * environment first, then whether a stored value sits in the config file or the keyring.
 */
#include "app/AiServiceSetup.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "core/Async.h"
#include "core/Log.h"
#include "platform/ConfigLoader.h"
#include "platform/ConfigStore.h"
#include "platform/ConfigValues.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"

#include <QPointer>

namespace {

// Indexed by int(Secret), so the order must match the enum: geminiApiKey first, verifierApiKey
// second.
const char* kEnvFor[] = {"VELLARO_GEMINI_API_KEY", "VELLARO_AZURE_OPENAI_API_KEY"};

} // namespace

AiServiceSetup::AiServiceSetup(Platform& platform, std::function<AppServices*()> services,
                               QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_services(std::move(services))
    , m_store(std::make_unique<ConfigStore>(*platform.environment)) {}

AiServiceSetup::~AiServiceSetup() = default;

const AppConfig& AiServiceSetup::config() const {
    return m_platform.config;
}

QString AiServiceSetup::environmentName(Secret secret) {
    return QString::fromLatin1(kEnvFor[int(secret)]);
}

QString AiServiceSetup::fileKey(Secret secret) {
    return secret == Secret::geminiApiKey ? QStringLiteral("geminiApiKey")
                                          : QStringLiteral("azureOpenAiApiKey");
}

// The reverse of fileKey: maps a configuration key back to its Secret, or nullopt for any other
// key.
std::optional<AiServiceSetup::Secret> AiServiceSetup::secretFor(const QString& key) {
    for (const Secret secret : {Secret::geminiApiKey, Secret::verifierApiKey})
        if (fileKey(secret) == key)
            return secret;
    return std::nullopt;
}

bool AiServiceSetup::fromEnvironment(const char* variable) const {
    return m_platform.environment->has(QString::fromLatin1(variable));
}

// A set environment variable reports environment even when a stored value also exists. Otherwise
// an empty loaded value means none, and a nonempty one is in config.json if the file holds it,
// else in the keyring.
AiServiceSetup::Source AiServiceSetup::source(Secret secret) const {
    if (fromEnvironment(kEnvFor[int(secret)]))
        return Source::environment;
    const QString value =
        secret == Secret::geminiApiKey ? config().geminiApiKey : config().azureOpenAiApiKey;
    if (value.isEmpty())
        return Source::none;
    return m_store->fileHolds(fileKey(secret)) ? Source::configFile : Source::keyring;
}

bool AiServiceSetup::modelFromEnvironment() const {
    return fromEnvironment("VELLARO_GEMINI_MODEL");
}

bool AiServiceSetup::mockModeFromEnvironment() const {
    // Only a value the configuration reads as a switch overrides the file.
    return configValues::parseSwitch(
               m_platform.environment->value(QStringLiteral("VELLARO_MOCK_MODE")))
        .has_value();
}

bool AiServiceSetup::endpointFromEnvironment() const {
    return fromEnvironment("VELLARO_AZURE_OPENAI_ENDPOINT");
}

QCoro::Task<Result<void>> AiServiceSetup::saveSecret(Secret secret, QString value) {
    // Trimmed before the checks, so a pasted key with a trailing newline still passes isApiKey and
    // is stored without it.
    value = value.trimmed();
    if (value.isEmpty())
        co_return Result<void>::failure(QStringLiteral("Paste the key first."));
    if (!configValues::isApiKey(value))
        co_return Result<void>::failure(QStringLiteral(
            "That does not look like an API key: a key is one line of letters, digits and "
            "signs, without spaces."));
    const QString key = fileKey(secret);
    // The keyring write suspends; self turns null if this object is destroyed meanwhile, and then
    // the result is handed back without touching members.
    QPointer<AiServiceSetup> self(this);
    // Cleared up front, so a save that reaches the keyring, or one with no keyring, leaves
    // keyringProblem empty.
    m_keyringProblem.clear();
    if (SecretStore* secrets = m_platform.secrets.get()) {
        const Result<void> kept = co_await secrets->write(key, value);
        if (!self)
            co_return kept;
        // On success only the store's kept-in-keyring mark is updated, through finish;
        // m_store->set is not called with the value.
        if (kept)
            co_return co_await finish(m_store->setKeptInKeyring(key, true));
        // A keyring failure is not returned: its reason is kept for the settings, and control
        // falls through to writing the key into the file.
        m_keyringProblem = kept.error();
        qCWarning(lcConfig).noquote().nospace()
            << "no keyring for " << key << " (" << kept.error()
            << "); it is kept in config.json, readable by its owner only";
    }
    // The value is written first, then its keyring mark is cleared; a failed write skips the mark,
    // and finish returns the failure without reloading.
    Result<void> written = m_store->set(key, value);
    if (written)
        written = m_store->setKeptInKeyring(key, false);
    co_return co_await finish(written);
}

QCoro::Task<Result<void>> AiServiceSetup::removeSecret(Secret secret) {
    const QString key = fileKey(secret);
    QPointer<AiServiceSetup> self(this);
    // The keyring is asked only when the store lists this key as kept there and a secret store
    // exists; a failed keyring removal returns at once and leaves the file entry in place.
    if (m_store->keyringKeys().contains(key) && m_platform.secrets) {
        const Result<void> removed = co_await m_platform.secrets->remove(key);
        if (!self)
            co_return removed;
        if (!removed)
            co_return removed;
        if (const Result<void> unlisted = m_store->setKeptInKeyring(key, false); !unlisted)
            co_return unlisted;
    }
    // Also reached when the key was only in the file; the store removal's result decides whether
    // finish reloads.
    co_return co_await finish(m_store->remove(key));
}

QCoro::Task<Result<void>> AiServiceSetup::setModel(QString model) {
    model = model.trimmed();
    // Checked after trimming; a failing name is never written.
    if (!configValues::isModelName(model))
        co_return Result<void>::failure(
            QStringLiteral("A model name is letters, digits, dots, dashes and underscores (at "
                           "most 100), such as gemini-2.5-flash."));
    co_return co_await finish(m_store->set(QStringLiteral("geminiModel"), model));
}

QCoro::Task<Result<void>> AiServiceSetup::setMockMode(bool on) {
    // Stored as the text "true" or "false".
    co_return co_await finish(m_store->set(QStringLiteral("mockMode"),
                                           on ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<Result<void>> AiServiceSetup::setVerifierEndpoint(QString endpoint) {
    endpoint = endpoint.trimmed();
    const QString key = QStringLiteral("azureOpenAiEndpoint");
    // An empty endpoint is not an error: it removes the stored entry instead.
    if (endpoint.isEmpty())
        co_return co_await finish(m_store->remove(key));
    // The key goes only over TLS (or to this machine), as the verifier's client insists.
    if (!configValues::isServiceAddress(endpoint))
        co_return Result<void>::failure(
            QStringLiteral("The endpoint must be an https:// address, such as "
                           "https://your-resource.openai.azure.com."));
    co_return co_await finish(m_store->set(key, endpoint));
}

// The shared tail of every setter: a failed write comes back unchanged, with no reload and no
// onChanged.
QCoro::Task<Result<void>> AiServiceSetup::finish(Result<void> written) {
    if (!written)
        co_return written;
    QPointer<AiServiceSetup> self(this);
    co_await reload();
    // onChanged runs only when this object survived the reload and a callback was set.
    if (self && onChanged)
        onChanged();
    co_return written;
}

QCoro::Task<> AiServiceSetup::reload() {
    QPointer<AiServiceSetup> self(this);
    // Loads the whole configuration anew from the store and the secret store; the secret store
    // pointer is null when the platform has none.
    AppConfig loaded = co_await configLoader::load(*m_store, m_platform.secrets.get());
    if (!self)
        co_return;
    m_platform.config = std::move(loaded);
    // The services are fetched after the await, because the callback can give different services,
    // or none, than when the change began.
    AppServices* services = m_services ? m_services() : nullptr;
    if (services)
        services->applyConfig(m_platform.config);
    // Emitted even when there are no services, so listeners still see the new configuration.
    Q_EMIT changed();
    // The probes take a round trip; the health card and the status dot follow when it ends.
    if (services)
        async::startDetached(services->state().runHealthCheck(), "health check");
}
