#pragma once

#include "platform/SecretStore.h"

#include <chrono>

// The keyring through QtKeychain, under the service name "Vellaro". Without a Secret Service
// on the session bus every call fails; nothing is ever written in the clear instead.
class KeychainSecretStore : public SecretStore {
public:
    static inline const QString kService = QStringLiteral("Vellaro");
    // A keyring may ask the user to unlock it; past this the call gives up.
    static constexpr std::chrono::seconds kLimit{60};

    explicit KeychainSecretStore(QString service = kService);

    QCoro::Task<Result<std::optional<QString>>> read(QString name) override;
    QCoro::Task<Result<void>> write(QString name, QString secret) override;
    QCoro::Task<Result<void>> remove(QString name) override;

private:
    QString m_service;
};
