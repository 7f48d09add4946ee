/*
 * Implements the file system interface with POSIX calls. Listing goes through listEntries, which
 * trusts readdir's entry types and stats only entries of unknown type or the ones the caller wants
 * stamped. Every file read opens through openRegular, so a link, a FIFO or a device is refused.
 * readText decodes strictly and readLines leniently, both through readBytes, while readFirstLines
 * streams chunk by chunk under line, byte and per-line limits.
 */
#include "platform/LocalFileSystem.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

DirEntry::Kind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return DirEntry::Kind::file;
    if (S_ISDIR(st.st_mode))
        return DirEntry::Kind::directory;
    return DirEntry::Kind::other;
}

// Opens a regular file for reading; -1 for anything else. O_NOFOLLOW and O_NONBLOCK keep a
// link or a FIFO swapped in after the listing from being followed or hanging the read.
int openRegular(const QString& path, struct stat& st) {
    const int fd =
        ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // fstat on the open descriptor checks the file that was actually opened, not a name that may
    // have changed since.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a regular file of at most maxBytes; none otherwise.
std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes) {
    struct stat st {};
    const int fd = openRegular(path, st);
    if (fd < 0)
        return std::nullopt;
    if (st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    // One byte past the stat size is requested so that growth shows. With maxBytes 100 and a
    // 100-byte file that gains a byte, total reaches 101 and the read gives none.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // A zero from read is the end of the file, which comes before the stat size if the file
        // shrank.
        if (n == 0)
            break;
        total += n;
    }
    ::close(fd);
    if (total > maxBytes) // grew while being read
        return std::nullopt;
    bytes.resize(total);
    return bytes;
}

FileStamp stampOf(const struct stat& st) {
    // The modification time is given in nanoseconds: 2 s and 5 ns give 2000000005.
    return FileStamp{qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Lists a directory without following links. Entry types come from the listing where the file
// system reports them; a file that `wanted` accepts is stat-ed relative to the open directory,
// which spares resolving its whole path again.
std::optional<QList<DirEntry>> listEntries(const QString& directory,
                                           const std::function<bool(const QString& name)>* wanted) {
    DIR* dir = ::opendir(encoded(directory).constData());
    if (!dir)
        return std::nullopt;
    const QString prefix =
        directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    QList<DirEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
        const char* raw = e->d_name;
        // Skips "." and ".." but keeps every other dot-file.
        if ((raw[0] == '.' && raw[1] == '\0') || (raw[0] == '.' && raw[1] == '.' && raw[2] == '\0'))
            continue;
        DirEntry entry;
        entry.name = QFile::decodeName(raw);
        entry.path = prefix + entry.name;
        // DT_UNKNOWN comes from file systems that do not report types. It may hide a regular file,
        // so such an entry may be stamped too.
        const bool maybeFile = e->d_type == DT_REG || e->d_type == DT_UNKNOWN;
        const bool stamped = wanted && maybeFile && (*wanted)(entry.name);
        if (stamped || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            // With AT_SYMLINK_NOFOLLOW a link reports itself and ends up as other. If fstatat
            // fails, the entry keeps DirEntry's default kind and gets no stamp.
            if (::fstatat(::dirfd(dir), raw, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                entry.kind = kindOf(st);
                if (stamped && S_ISREG(st.st_mode))
                    entry.stamp = stampOf(st);
            }
        } else if (e->d_type == DT_REG) {
            entry.kind = DirEntry::Kind::file;
        } else if (e->d_type == DT_DIR) {
            entry.kind = DirEntry::Kind::directory;
        }
        // Every entry except . and .. is kept. Links and other reported types that are neither
        // files nor directories keep DirEntry's default kind.
        entries.append(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

} // namespace

std::shared_ptr<const FileSystem> LocalFileSystem::shared() {
    static const auto instance = std::make_shared<const LocalFileSystem>();
    return instance;
}

bool LocalFileSystem::isDirectory(const QString& path) const {
    struct stat st {};
    // stat follows links, so a link to a directory counts as a directory. fileSize and stamp use
    // lstat instead, which turns any link into none.
    return !path.isEmpty() && ::stat(encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QList<DirEntry>> LocalFileSystem::list(const QString& directory) const {
    return listEntries(directory, nullptr);
}

std::optional<QList<DirEntry>>
LocalFileSystem::listStamped(const QString& directory,
                             const std::function<bool(const QString& name)>& wanted) const {
    return listEntries(directory, &wanted);
}

std::optional<qint64> LocalFileSystem::fileSize(const QString& path) const {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<FileSystem::FileStamp> LocalFileSystem::stamp(const QString& path) const {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampOf(st);
}

std::optional<QString> LocalFileSystem::readText(const QString& path, qint64 maxBytes) const {
    const auto bytes = readBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    // Strict decoding: any invalid UTF-8 makes the whole read none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QStringList> LocalFileSystem::readLines(const QString& path, qint64 maxBytes) const {
    const auto bytes = readBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    // Lenient decoding, unlike readText: invalid bytes become replacement characters instead of
    // failing the read.
    QString text = QString::fromUtf8(*bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece, which is dropped here: "a\nb\n" gives two lines,
    // and an empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<FileSystem::FirstLines>
LocalFileSystem::readFirstLines(const QString& path, const LineLimits& limits) const {
    struct stat st {};
    const int fd = openRegular(path, st);
    if (fd < 0)
        return std::nullopt;
    FirstLines read;
    int seen = 0;         // lines ended so far, the passed-over ones included
    bool passing = false; // inside a line too long to keep
    bool failed = false;  // not UTF-8: the reading ends
    QByteArray pending;   // the start of a line not ended yet
    // Ends one line: counts it, drops a trailing \r and keeps the line only if it decodes. A bad
    // line stops the reading, but the lines kept before it stay in the result.
    const auto take = [&](QByteArray line) {
        ++seen;
        if (line.endsWith('\r'))
            line.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(line);
        if (decoder.hasError())
            failed = true;
        else
            read.lines.append(std::move(text));
    };
    char chunk[64 * 1024];
    bool atEnd = false;
    // Each pass reads at most the bytes left in the budget, so bytesRead never passes maxBytes.
    // limits.stop is checked once per chunk.
    while (!failed && seen < limits.maxLines && read.bytesRead < limits.maxBytes) {
        if (limits.stop && limits.stop())
            break;
        const qint64 want =
            std::min<qint64>(qint64(sizeof chunk), limits.maxBytes - read.bytesRead);
        const ssize_t n = ::read(fd, chunk, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            atEnd = n == 0;
            break;
        }
        read.bytesRead += n;
        QByteArrayView data(chunk, n);
        while (!data.isEmpty() && !failed && seen < limits.maxLines) {
            const qsizetype nl = data.indexOf('\n');
            // With no newline in the rest of the chunk, the text is held in pending for the next
            // read. Once it passes maxLineBytes it is dropped and the line is marked as passing.
            if (nl < 0) {
                if (!passing) {
                    pending.append(data);
                    passing = pending.size() > limits.maxLineBytes;
                    if (passing)
                        pending.clear();
                }
                break;
            }
            // A line longer than maxLineBytes is counted but not kept. With maxLineBytes 10, a
            // 12-byte line raises seen and adds nothing, while a 10-byte line is kept; a trailing
            // \r still counts toward the limit here.
            if (passing || pending.size() + nl > limits.maxLineBytes) {
                ++seen;
                pending.clear();
            } else {
                pending.append(data.first(nl));
                take(std::exchange(pending, {}));
            }
            passing = false;
            data = data.sliced(nl + 1);
        }
    }
    // At the end of the file what is pending is the last line.
    if ((atEnd || read.bytesRead == st.st_size) && !failed && !passing && !pending.isEmpty() &&
        seen < limits.maxLines)
        take(pending);
    ::close(fd);
    // Returned after any early stop (the limits, stop(), a read error or bad UTF-8), with lines
    // holding what was kept up to then.
    return read;
}

QString LocalFileSystem::homeDirectory() const {
    // HOME from the environment, decoded in the local encoding; empty when it is unset.
    return QString::fromLocal8Bit(qgetenv("HOME"));
}
