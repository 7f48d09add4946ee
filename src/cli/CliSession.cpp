/*
 * Builds a CliSession in a fixed order: first the environment, the keyring and the configuration;
 * then the box store in the data directory; then the account chosen for the session; and only then
 * the app services over all of them. A store that does not open, or no account, ends with null.
 * Configuration warnings are only printed and do not stop the session.
 */
#include "cli/CliSession.h"

#include "app/AppServices.h"
#include "cli/AccountCommands.h"
#include "core/Async.h"
#include "platform/ConfigLoader.h"
#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "platform/KeychainSecretStore.h"
#include "platform/SqliteBoxStore.h"

std::unique_ptr<CliSession> CliSession::open(const CliContext& c, bool mock) {
    std::unique_ptr<CliSession> session(new CliSession);
    Platform& p = session->m_platform;
    configure(c, p);
    // --mock is applied after the configuration is loaded, so it overrides a mockMode of false in
    // the file.
    if (mock)
        p.config.mockMode = true;
    auto store = SqliteBoxStore::open(c.dataDir);
    if (!store) {
        c.fail(store.error());
        return nullptr;
    }
    p.boxes = std::move(store.value());
    const std::optional<CliAccount> account = sessionAccount(c, *p.boxes);
    if (!account)
        return nullptr;
    session->m_services = async::runToEnd(
        AppServices::create(p, account->userId, {}, AppServices::Knowledge::now, account->key));
    return session;
}

void CliSession::configure(const CliContext& c, Platform& p) {
    p.environment = std::make_unique<ProcessEnvironment>();
    p.secrets = std::make_unique<KeychainSecretStore>();
    const ConfigStore store(*p.environment);
    QString warning;
    p.config = async::runToEnd(configLoader::load(store, p.secrets.get(), &warning));
    if (!warning.isEmpty())
        c.fail(warning);
}

CliSession::~CliSession() = default;

AppState& CliSession::state() const {
    return m_services->state();
}
