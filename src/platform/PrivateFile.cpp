#include "platform/PrivateFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

Result<bool> privateFile::write(const QString& path, const QByteArray& bytes) {
    const auto failure = [&] {
        return Result<bool>::failure(QStringLiteral("Vellaro cannot write %1.").arg(path));
    };
    const QFileInfo target(path);
    if (target.isDir() || !QFileInfo(target.absolutePath()).isDir())
        return failure();
    // QTemporaryFile creates its file 0600 under a unique name.
    QTemporaryFile tmp(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return failure();
    const bool written =
        tmp.write(bytes) == bytes.size() && tmp.flush() && ::fsync(tmp.handle()) == 0;
    if (!written || std::rename(QFile::encodeName(tmp.fileName()).constData(),
                                QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failure(); // the temporary file goes away with `tmp`
    tmp.setAutoRemove(false);
    return true;
}
