/*
 * Reads a whole file the user named into memory, within a byte limit, or returns a Failure that
 * says why not. describe() and sizeText() turn such a failure into the end of a sentence for the
 * user.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularFile {

std::variant<QByteArray, Failure> read(const QString& path, qint64 maxBytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; the type check below then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means some part of the path is not a folder, and it is reported like a missing
        // file.
        if (error == ENOENT || error == ENOTDIR)
            return Failure{Problem::missing, {}};
        return Failure{Problem::unreadable, QString::fromLocal8Bit(std::strerror(error))};
    }
    struct stat st {};
    std::variant<QByteArray, Failure> result;
    if (::fstat(fd, &st) != 0)
        result = Failure{Problem::unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    else if (!S_ISREG(st.st_mode))
        result = Failure{Problem::notRegular, {}};
    else if (st.st_size > maxBytes)
        result = Failure{Problem::tooLarge, {}};
    else {
        // One byte more than the limit: a file that grew since fstat is told by its size.
        QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        // n starts positive, so only a failed read() leaves it negative.
        ssize_t n = 1;
        // Reading stops at end of file, on an error, or once the buffer of st_size + 1 bytes is
        // full.
        while (got < bytes.size() &&
               (n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got))) > 0)
            got += n;
        if (n < 0)
            result = Failure{Problem::unreadable, QString::fromLocal8Bit(std::strerror(errno))};
        else if (got > maxBytes)
            result = Failure{Problem::tooLarge, {}};
        else {
            // A file that ended at its fstat size leaves the extra byte unused, and this drops it.
            bytes.truncate(got);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

QString sizeText(qint64 bytes) {
    constexpr qint64 kKb = 1024;
    // Only exact multiples get a unit: 1048576 gives "1 MB", 65536 gives "64 KB", and 1536 gives
    // "1536 bytes".
    if (bytes >= kKb * kKb && bytes % (kKb * kKb) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (kKb * kKb));
    if (bytes >= kKb && bytes % kKb == 0)
        return QStringLiteral("%1 KB").arg(bytes / kKb);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString describe(const Failure& failure, qint64 maxBytes) {
    switch (failure.problem) {
    case Problem::missing:
        return QStringLiteral("does not exist");
    case Problem::notRegular:
        return QStringLiteral("is not a regular file");
    case Problem::tooLarge:
        return QStringLiteral("is larger than %1").arg(sizeText(maxBytes));
    case Problem::unreadable:
        return QStringLiteral("cannot be read: %1").arg(failure.reason);
    }
    return {};
}

} // namespace regularFile
