#pragma once

#include "platform/FileSystem.h"

#include <memory>

// The real disk, through POSIX calls: listing reads entry types without a stat per entry where
// the file system reports them, and files are opened without following links or blocking.
class LocalFileSystem final : public FileSystem {
public:
    static std::shared_ptr<const FileSystem> shared();

    bool isDirectory(const QString& path) const override;
    std::optional<QList<DirEntry>> list(const QString& directory) const override;
    std::optional<QList<DirEntry>>
    listStamped(const QString& directory,
                const std::function<bool(const QString& name)>& wanted) const override;
    std::optional<qint64> fileSize(const QString& path) const override;
    std::optional<QString> readText(const QString& path, qint64 maxBytes) const override;
    std::optional<QStringList> readLines(const QString& path, qint64 maxBytes) const override;
    std::optional<FirstLines> readFirstLines(const QString& path,
                                             const LineLimits& limits) const override;
    QString homeDirectory() const override;
    std::optional<FileStamp> stamp(const QString& path) const override;
};
