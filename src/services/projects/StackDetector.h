#pragma once

#include "models/LoadedProject.h"

#include <QString>

#include <optional>

// A short stack label ("Next.js + Tailwind") from file names and texts; "Unknown" when
// nothing is recognised.
class StackDetector {
public:
    static QString detect(const FileTexts& files);

private:
    static std::optional<QString> findPackageJson(const FileTexts& files);
    // The manifest (lower-cased) has a double-quoted key `name` followed by a colon.
    static bool dependsOn(const QString& manifest, const QString& name);
};
