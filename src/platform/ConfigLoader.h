#pragma once

#include "platform/AppConfig.h"

#include <QCoroTask>

class ConfigStore;
class SecretStore;

namespace configLoader {

// The configuration in use: config.json, the keys it lists as kept in the keyring (read from
// `secrets`; a keyring that does not answer leaves them unset, logged), and the environment's
// overrides on top. What cannot be used is logged, and told in `warning` when given (see
// ConfigStore::load).
QCoro::Task<AppConfig> load(const ConfigStore& store, SecretStore* secrets,
                            QString* warning = nullptr);

} // namespace configLoader
