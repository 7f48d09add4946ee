#pragma once

#include <QString>

// The keys a project is addressed by.
namespace projectKey {

// 40 lower-case hexadecimal digits of the SHA-1 of the trimmed path with "\" turned into "/".
QString stablePathHash(const QString& path);

// The older key form: the decimal text of a 32-bit string hash of the path (FNV-1a over its
// UTF-16 code units). Met in older stored data and migrated to the stable form.
QString legacyKey(const QString& path);

} // namespace projectKey
