/*
 * Reads, writes and removes named secrets in the desktop keyring under one service name, each call
 * through one QtKeychain job. The job is wrapped by owned(), started by run() from the event loop
 * and awaited against kLimit. Its error is then mapped to a Result: a timeout and a backend error
 * become one-sentence failures, and a missing entry is not treated as an error.
 */
#include "platform/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QTimer>

#include <memory>

namespace {

using JobPtr = std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job*)>;

JobPtr owned(QKeychain::Job* job) {
    // The job must not delete itself when it finishes, because the JobPtr owns it and its error
    // and data are read after finished.
    job->setAutoDelete(false);
    // No plain-text file behind the keyring's back.
    job->setInsecureFallback(false);
    return JobPtr(job, [](QKeychain::Job* j) { j->deleteLater(); });
}

// Runs the job; false when it did not finish within the limit. It starts from the event loop,
// once the wait below listens: a job may finish inside start().
QCoro::Task<bool> run(QKeychain::Job* job) {
    // Started with a zero-delay timer so the await below is already connected when finished fires.
    // The timer uses the job as its context, so it does not fire for a job already deleted.
    QTimer::singleShot(0, job, [job] { job->start(); });
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished,
                                         std::chrono::milliseconds(KeychainSecretStore::kLimit));
    co_return finished.has_value();
}

QString failure(const QKeychain::Job& job) {
    // QtKeychain's messages name the backend's problem, never the secret.
    return QStringLiteral("The desktop keyring is not available (%1).").arg(job.errorString());
}

const QString kTimedOut = QStringLiteral("The desktop keyring did not answer in time.");

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<Result<std::optional<QString>>> KeychainSecretStore::read(QString name) {
    using R = Result<std::optional<QString>>;
    JobPtr job = owned(new QKeychain::ReadPasswordJob(m_service));
    auto* reader = static_cast<QKeychain::ReadPasswordJob*>(job.get());
    reader->setKey(name);
    if (!co_await run(reader))
        co_return R::failure(kTimedOut);
    // A missing entry is not a failure: the result holds none.
    if (reader->error() == QKeychain::EntryNotFound)
        co_return R(std::nullopt);
    if (reader->error() != QKeychain::NoError)
        co_return R::failure(failure(*reader));
    co_return R(reader->textData());
}

QCoro::Task<Result<void>> KeychainSecretStore::write(QString name, QString secret) {
    JobPtr job = owned(new QKeychain::WritePasswordJob(m_service));
    auto* writer = static_cast<QKeychain::WritePasswordJob*>(job.get());
    writer->setKey(name);
    writer->setTextData(secret);
    if (!co_await run(writer))
        co_return Result<void>::failure(kTimedOut);
    if (writer->error() != QKeychain::NoError)
        co_return Result<void>::failure(failure(*writer));
    co_return Result<void>::success();
}

QCoro::Task<Result<void>> KeychainSecretStore::remove(QString name) {
    JobPtr job = owned(new QKeychain::DeletePasswordJob(m_service));
    auto* remover = static_cast<QKeychain::DeletePasswordJob*>(job.get());
    remover->setKey(name);
    if (!co_await run(remover))
        co_return Result<void>::failure(kTimedOut);
    // Removing an entry that is not there counts as success, so removing twice is harmless.
    if (remover->error() != QKeychain::NoError && remover->error() != QKeychain::EntryNotFound)
        co_return Result<void>::failure(failure(*remover));
    co_return Result<void>::success();
}
