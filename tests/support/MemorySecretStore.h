/*
 * An in-memory keyring for tests, where `entries` is the whole store and tests may fill or inspect
 * it directly. Each of the three calls checks `available` first and fails with the same message
 * when it is false. Otherwise, a read of an unknown name succeeds with no value, so an absent
 * secret differs from a failure.
 */
#pragma once

#include "platform/SecretStore.h"

#include <QHash>

// A keyring in memory; `available` false makes every call fail as a desktop without one.
class MemorySecretStore : public SecretStore {
public:
    QHash<QString, QString> entries;
    bool available = true;

    QCoro::Task<Result<std::optional<QString>>> read(QString name) override {
        using R = Result<std::optional<QString>>;
        if (!available)
            co_return R::failure(QStringLiteral("No keyring."));
        co_return R(entries.contains(name) ? std::optional<QString>(entries.value(name))
                                           : std::nullopt);
    }
    QCoro::Task<Result<void>> write(QString name, QString secret) override {
        if (!available)
            co_return Result<void>::failure(QStringLiteral("No keyring."));
        // Insert replaces any secret already stored under the name.
        entries.insert(name, secret);
        co_return Result<void>::success();
    }
    QCoro::Task<Result<void>> remove(QString name) override {
        if (!available)
            co_return Result<void>::failure(QStringLiteral("No keyring."));
        // Removing a name that is not stored still succeeds.
        entries.remove(name);
        co_return Result<void>::success();
    }
};
