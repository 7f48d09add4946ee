/*
 * Writes a file through a private temporary file beside it, and turns each failure into one
 * sentence that names the path.
 */
#include "platform/PrivateFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

Result<void> privateFile::write(const QString& path, const QByteArray& bytes) {
    const auto failure = [&](const QString& reason) {
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot write %1: %2.").arg(path, reason));
    };
    const QFileInfo target(path);
    if (target.isDir())
        return failure(QStringLiteral("it is a folder"));
    // The temporary file is made in the target's folder, so that folder must exist, and the rename
    // then stays on one file system.
    if (!QFileInfo(target.absolutePath()).isDir())
        return failure(QStringLiteral("the folder %1 does not exist").arg(target.absolutePath()));
    // QTemporaryFile creates its file 0600 under a unique name.
    QTemporaryFile tmp(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return failure(tmp.errorString());
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return failure(tmp.errorString()); // the temporary file goes away with `tmp`
    // fsync puts the bytes on disk before the rename swaps the name in.
    if (::fsync(tmp.handle()) != 0 ||
        std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failure(QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the temporary name no longer exists, so auto-removal is turned off. On
    // every earlier return, the temporary file is removed.
    tmp.setAutoRemove(false);
    return Result<void>::success();
}
