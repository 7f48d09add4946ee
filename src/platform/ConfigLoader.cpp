/*
 * Reads each key the file lists as kept in the keyring from `secrets`, when one is given, then
 * hands those values to ConfigStore::load, where the file and the environment take precedence over
 * them.
 */
#include "platform/ConfigLoader.h"

#include "core/Log.h"
#include "platform/ConfigStore.h"
#include "platform/SecretStore.h"

QCoro::Task<AppConfig> configLoader::load(const ConfigStore& store, SecretStore* secrets,
                                          QString* warning) {
    QHash<QString, QString> kept;
    if (secrets) {
        for (const QString& key : store.keyringKeys()) {
            // A failed read is logged by key name and error only, and a read that finds no value
            // adds nothing.
            const Result<std::optional<QString>> secret = co_await secrets->read(key);
            if (!secret)
                qCWarning(lcConfig).noquote().nospace()
                    << key << " is kept in the keyring, which did not give it: " << secret.error();
            else if (*secret)
                kept.insert(key, **secret);
        }
    }
    co_return store.load(warning, kept);
}
