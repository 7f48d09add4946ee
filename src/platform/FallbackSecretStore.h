#pragma once

#include "platform/SecretStore.h"

#include <memory>

// The desktop's keyring when it answers, else a store of the program's own (private files): a
// secret is written to the first that takes it, read from the first that has it, and removed
// from both, so that none is left behind where the other was used before.
class FallbackSecretStore final : public SecretStore {
public:
    // `keyring` may be null (no keyring at all).
    FallbackSecretStore(SecretStore* keyring, std::unique_ptr<SecretStore> fallback);
    ~FallbackSecretStore() override;

    QCoro::Task<Result<std::optional<QString>>> read(QString name) override;
    QCoro::Task<Result<void>> write(QString name, QString secret) override;
    QCoro::Task<Result<void>> remove(QString name) override;

private:
    SecretStore* m_keyring;
    std::unique_ptr<SecretStore> m_fallback;
};

// The store of the signed-in account's session secret: the keyring (may be null), else files in
// "sessions" under the data directory.
std::unique_ptr<SecretStore> sessionSecretStore(SecretStore* keyring, const QString& dataDirectory);
