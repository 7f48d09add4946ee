#include "cli/CliSession.h"

#include "app/AppServices.h"
#include "cli/AccountCommands.h"
#include "core/Async.h"
#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "platform/SqliteBoxStore.h"

std::unique_ptr<CliSession> CliSession::open(const CliContext& c, bool mock) {
    std::unique_ptr<CliSession> session(new CliSession);
    Platform& p = session->m_platform;
    p.environment = std::make_unique<ProcessEnvironment>();
    QString warning;
    p.config = ConfigStore(*p.environment).load(&warning);
    if (!warning.isEmpty())
        c.fail(warning);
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

CliSession::~CliSession() = default;

AppState& CliSession::state() const {
    return m_services->state();
}
