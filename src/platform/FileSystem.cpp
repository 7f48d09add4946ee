/*
 * Default versions of the derived reads, built only on the pure virtual calls: readFirstLines on
 * readLines, stamp on fileSize, and listStamped on list and stamp. A file system with better means
 * overrides them.
 */
#include "platform/FileSystem.h"

#include <algorithm>

std::optional<FileSystem::FirstLines> FileSystem::readFirstLines(const QString& path,
                                                                 const LineLimits& limits) const {
    // Without a reader of its own a file system reads the lines whole, malformed bytes replaced.
    const qint64 enough = qint64(limits.maxLines) * (limits.maxLineBytes + 1);
    const auto lines = readLines(path, std::min(limits.maxBytes, enough));
    if (!lines)
        return std::nullopt;
    FirstLines first;
    for (const QString& line : lines->mid(0, limits.maxLines)) {
        const qint64 bytes = line.toUtf8().size();
        // Lines too long to keep still count toward bytesRead, with one byte for the newline.
        first.bytesRead += bytes + 1;
        if (bytes <= limits.maxLineBytes)
            first.lines << line;
    }
    return first;
}

std::optional<FileSystem::FileStamp> FileSystem::stamp(const QString& path) const {
    const auto size = fileSize(path);
    if (!size)
        return std::nullopt;
    // The size is real but the time is -1, so a caller never matches two stamps as unchanged on
    // time.
    return FileStamp{*size, -1};
}

std::optional<QList<DirEntry>>
FileSystem::listStamped(const QString& directory,
                        const std::function<bool(const QString& name)>& wanted) const {
    auto entries = list(directory);
    if (!entries)
        return entries;
    for (DirEntry& entry : *entries) {
        if (entry.kind == DirEntry::Kind::file && wanted(entry.name))
            entry.stamp = stamp(entry.path);
    }
    return entries;
}
