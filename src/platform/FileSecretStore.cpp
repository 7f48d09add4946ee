/*
 * Keeps each secret in a file of its own under one directory. Every call first turns the name into
 * a path through pathOf and fails with the same refusal when that gives none. Reading a missing
 * file gives none. Writing narrows the directory to its owner before privateFile::write. Removing
 * a name that has no file succeeds.
 */
#include "platform/FileSecretStore.h"

#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString refused(const QString& name) {
    return QStringLiteral("A secret cannot be kept under the name \"%1\".").arg(name);
}

} // namespace

FileSecretStore::FileSecretStore(QString directory)
    : m_directory(std::move(directory)) {}

QString FileSecretStore::pathOf(const QString& name) const {
    // Anchored at both ends, so "", "../x", "a/b" and a 129-character name are all refused, and no
    // accepted name can leave the directory.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    if (!safe.match(name).hasMatch())
        return {};
    return QDir(m_directory).filePath(name);
}

QCoro::Task<Result<std::optional<QString>>> FileSecretStore::read(QString name) {
    using R = Result<std::optional<QString>>;
    const QString path = pathOf(name);
    if (path.isEmpty())
        co_return R::failure(refused(name));
    QFile file(path);
    if (!file.exists())
        co_return R(std::nullopt);
    if (!file.open(QIODevice::ReadOnly))
        co_return R::failure(
            QStringLiteral("Vellaro cannot read %1: %2.").arg(path, file.errorString()));
    // Only the first 64 KiB is read; anything after it is dropped.
    co_return R(QString::fromUtf8(file.read(64 * 1024)));
}

QCoro::Task<Result<void>> FileSecretStore::write(QString name, QString secret) {
    const QString path = pathOf(name);
    if (path.isEmpty())
        co_return Result<void>::failure(refused(name));
    // Permissions are set on every write, not only on creation, so a folder made earlier with
    // wider rights is narrowed too.
    if (!QDir().mkpath(m_directory) ||
        !QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        co_return Result<void>::failure(
            QStringLiteral("Vellaro cannot create the private folder %1.").arg(m_directory));
    co_return privateFile::write(path, secret.toUtf8());
}

QCoro::Task<Result<void>> FileSecretStore::remove(QString name) {
    const QString path = pathOf(name);
    if (path.isEmpty())
        co_return Result<void>::failure(refused(name));
    // A missing file counts as removed, so removing a name twice succeeds.
    if (QFile::exists(path) && !QFile::remove(path))
        co_return Result<void>::failure(QStringLiteral("Vellaro cannot remove %1.").arg(path));
    co_return Result<void>::success();
}
