#pragma once

#include <QString>

enum class FailureType { networkTimeout, rateLimited, invalidResponse, noApiKey, unknown };

namespace failureType {
QString name(FailureType v);
FailureType fromName(const QString& name); // fallback unknown
} // namespace failureType
