#pragma once

#include "models/LoadedProject.h"
#include "platform/FileSystem.h"

#include <QString>

#include <optional>

// A short stack label ("Next.js + Tailwind") from file names and texts; "Unknown" when
// nothing is recognised.
class StackDetector {
public:
    static QString detect(const FileTexts& files);
    // The label of a folder from its own entries (not recursive), as the linking screen shows
    // it: manifests, "*.config.js" and HTML files with their texts, other files by name only.
    static QString detectFolder(const FileSystem& fs, const QString& folder);
    // Texts of manifests larger than this are left empty: a label is not worth a huge read.
    static constexpr qint64 kMaxFolderFileBytes = 8 * 1024 * 1024;

private:
    static std::optional<QString> findPackageJson(const FileTexts& files);
    // The manifest (lower-cased) has a double-quoted key `name` followed by a colon.
    static bool dependsOn(const QString& manifest, const QString& name);
};
