#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

// Size and modification time of a regular file, for telling a changed file from an unchanged one.
// A modification time of -1 is unknown, so a caller treats the file as changed.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = -1;

    bool operator==(const FileStamp&) const = default;
};

// One entry of a directory listing. Symbolic links, sockets, FIFOs and devices are `other`:
// they are never followed or opened.
struct DirEntry {
    enum class Kind { file, directory, other };
    QString path;
    QString name;
    Kind kind = Kind::other;
    std::optional<FileStamp> stamp; // only from FileSystem::listStamped, for the files it stamps
};

// The file system and the process environment as the project services see them. Every method
// is safe to call from a worker thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool isDirectory(const QString& path) const = 0;
    // The immediate entries, without following links; none when the directory cannot be listed.
    virtual std::optional<QList<DirEntry>> list(const QString& directory) const = 0;
    // The same entries, with the stamp of every regular file whose name `wanted` accepts.
    virtual std::optional<QList<DirEntry>>
    listStamped(const QString& directory,
                const std::function<bool(const QString& name)>& wanted) const;
    // Size on disk of a regular file; none for anything else or on failure.
    virtual std::optional<qint64> fileSize(const QString& path) const = 0;
    // The whole text of a regular file of at most maxBytes; none when it cannot be read, is
    // larger, or is not valid UTF-8.
    virtual std::optional<QString> readText(const QString& path, qint64 maxBytes) const = 0;
    // The lines of a text file, malformed bytes replaced; none when it cannot be read.
    virtual std::optional<QStringList> readLines(const QString& path, qint64 maxBytes) const = 0;
    // How far readFirstLines reads.
    struct LineLimits {
        int maxLines = 0;
        // A longer line is passed over: it counts among the lines but is neither kept nor held.
        qint64 maxLineBytes = 0;
        // Bytes read from the file in all; a line not ended within them is not kept.
        qint64 maxBytes = std::numeric_limits<qint64>::max();
        // Asked before each read; true ends the reading (a time limit).
        std::function<bool()> stop;
    };
    struct FirstLines {
        QStringList lines;
        qint64 bytesRead = 0;
    };
    // The first lines of a regular file as strict UTF-8, read no further than they need. A
    // decoding or read failure ends the reading and keeps the lines before it; none when the
    // file cannot be opened.
    virtual std::optional<FirstLines> readFirstLines(const QString& path,
                                                     const LineLimits& limits) const;
    virtual QString homeDirectory() const = 0;

    using FileStamp = ::FileStamp;
    // This default knows no modification time, so a caller treats every file as changed.
    virtual std::optional<FileStamp> stamp(const QString& path) const;
};
