#include "platform/FileSystem.h"

std::optional<QStringList> FileSystem::readFirstLines(const QString& path, int maxLines,
                                                      qint64 maxLineBytes) const {
    auto lines = readLines(path, qint64(maxLines) * (maxLineBytes + 1));
    if (lines && lines->size() > maxLines)
        lines->resize(maxLines);
    return lines;
}

std::optional<FileSystem::FileStamp> FileSystem::stamp(const QString& path) const {
    const auto size = fileSize(path);
    if (!size)
        return std::nullopt;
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
