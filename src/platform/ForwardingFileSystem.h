/*
 * Keeps a reference to another file system and passes each pure call, and readFirstLines, straight
 * on to it. A subclass overrides only what it changes and reaches the original through target().
 * listStamped and stamp are left to FileSystem's defaults. Those call this object's list and
 * fileSize, so overrides of those calls apply there too.
 */
#pragma once

#include "platform/FileSystem.h"

// Passes every call to another file system; a base for views that change one or two calls.
class ForwardingFileSystem : public FileSystem {
public:
    explicit ForwardingFileSystem(const FileSystem& target)
        : m_target(target) {}

    bool isDirectory(const QString& path) const override { return m_target.isDirectory(path); }
    std::optional<QList<DirEntry>> list(const QString& directory) const override {
        return m_target.list(directory);
    }
    std::optional<qint64> fileSize(const QString& path) const override {
        return m_target.fileSize(path);
    }
    std::optional<QString> readText(const QString& path, qint64 maxBytes) const override {
        return m_target.readText(path, maxBytes);
    }
    std::optional<QStringList> readLines(const QString& path, qint64 maxBytes) const override {
        return m_target.readLines(path, maxBytes);
    }
    std::optional<FirstLines> readFirstLines(const QString& path,
                                             const LineLimits& limits) const override {
        return m_target.readFirstLines(path, limits);
    }
    QString homeDirectory() const override { return m_target.homeDirectory(); }

protected:
    const FileSystem& target() const { return m_target; }

private:
    // Only a reference is held, so the target must outlive this object.
    const FileSystem& m_target;
};
