#pragma once

#include "core/Result.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The desktop's keyring for the keys the user saves: the Secret Service (GNOME Keyring,
// KWallet) on Linux. Every call fails with one sentence when no keyring answers; the caller
// then keeps the key elsewhere. Nothing a call carries is ever logged.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // None when the keyring holds no entry under the name.
    virtual QCoro::Task<Result<std::optional<QString>>> read(QString name) = 0;
    virtual QCoro::Task<Result<void>> write(QString name, QString secret) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<Result<void>> remove(QString name) = 0;
};
