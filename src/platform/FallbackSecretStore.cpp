/*
 * Stores secrets in the keyring, when one is given, with a file store behind it. Reads prefer a
 * value from the keyring, writes go to the file only when the keyring fails, and removal clears
 * both.
 */
#include "platform/FallbackSecretStore.h"

#include "platform/FileSecretStore.h"

#include <QDir>

// The keyring is borrowed and may be null; the fallback store is owned.
FallbackSecretStore::FallbackSecretStore(SecretStore* keyring,
                                         std::unique_ptr<SecretStore> fallback)
    : m_keyring(keyring)
    , m_fallback(std::move(fallback)) {}

FallbackSecretStore::~FallbackSecretStore() = default;

QCoro::Task<Result<std::optional<QString>>> FallbackSecretStore::read(QString name) {
    if (m_keyring) {
        Result<std::optional<QString>> kept = co_await m_keyring->read(name);
        // A keyring failure or an absent value falls through to the file store.
        if (kept && *kept)
            co_return kept;
    }
    co_return co_await m_fallback->read(name);
}

QCoro::Task<Result<void>> FallbackSecretStore::write(QString name, QString secret) {
    if (m_keyring) {
        if (const Result<void> kept = co_await m_keyring->write(name, secret); kept) {
            // An older copy in the file would otherwise be read when the keyring is away.
            co_await m_fallback->remove(name);
            co_return kept;
        }
    }
    co_return co_await m_fallback->write(name, secret);
}

// The keyring's result is ignored, and only the file store's outcome is returned.
QCoro::Task<Result<void>> FallbackSecretStore::remove(QString name) {
    // A keyring that does not answer holds nothing this program could read back either.
    if (m_keyring)
        co_await m_keyring->remove(name);
    co_return co_await m_fallback->remove(name);
}

// The fallback keeps its files in <dataDirectory>/sessions.
std::unique_ptr<SecretStore> sessionSecretStore(SecretStore* keyring,
                                                const QString& dataDirectory) {
    return std::make_unique<FallbackSecretStore>(
        keyring, std::make_unique<FileSecretStore>(
                     QDir(dataDirectory).filePath(QStringLiteral("sessions"))));
}
