#pragma once

#include "platform/SecretStore.h"

// Secrets in files of their own, in a folder only the owner can enter (0700), each file 0600
// and written whole or not at all: where a desktop has no keyring. Names are kept to letters,
// digits, '-' and '_'; any other name is refused.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString directory);

    QCoro::Task<Result<std::optional<QString>>> read(QString name) override;
    QCoro::Task<Result<void>> write(QString name, QString secret) override;
    QCoro::Task<Result<void>> remove(QString name) override;

    // The file that holds `name`; empty for a name that is refused.
    QString pathOf(const QString& name) const;

private:
    QString m_directory;
};
