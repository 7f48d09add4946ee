#pragma once

#include "core/Result.h"
#include "models/PromptHistoryEntry.h"

#include <QByteArray>
#include <QList>

// The saved analyses as one JSON file: their map forms, in the order given, indented by two.
namespace historyExport {

QByteArray jsonText(const QList<PromptHistoryEntry>& entries);
// Writes the whole text through a private temporary file and a rename, replacing any file at
// the path; the failure is one sentence with the path and the reason.
Result<void> write(const QString& path, const QList<PromptHistoryEntry>& entries);

} // namespace historyExport
