#include "platform/FileSystem.h"

std::optional<FileSystem::FileStamp> FileSystem::stamp(const QString& path) const {
    const auto size = fileSize(path);
    if (!size)
        return std::nullopt;
    return FileStamp{*size, -1};
}
