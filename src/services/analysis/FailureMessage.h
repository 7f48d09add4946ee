#pragma once

#include "core/LocalDateTime.h"
#include "services/analysis/FailureType.h"

#include <QString>

// The sentences an analysis that stopped ends with: the overlay shows them in its banner and
// vellaro-cli prints them. Each tells what happened and what the user can do; none repeats what
// a server said.
namespace failureMessage {

// For a failure the user cannot act on.
QString generic();
// For a model request that gave no draft; `model` is the name of the model asked.
QString forFailure(FailureType failure, const QString& model);
// For a request this window's own rate limit turned away; `allowedAt` is when the next one
// is let through.
QString forRateLimit(const LocalDateTime& allowedAt, const LocalDateTime& now);

} // namespace failureMessage
