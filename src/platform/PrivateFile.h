#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace privateFile {

// Writes `bytes` to `path` through a temporary file beside it that only the owner can read,
// synced and then renamed over the target: a reader sees the old file or the whole new one,
// and the new one is private too. The failure is one sentence with the path and the reason.
Result<void> write(const QString& path, const QByteArray& bytes);

} // namespace privateFile
