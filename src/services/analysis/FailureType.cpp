/*
 * Converts failure types to and from text names by a linear search of `kNames`; a value or name
 * with no entry there comes back as "unknown" or `FailureType::unknown`.
 */
#include "services/analysis/FailureType.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<FailureType, const char*>, 5> kNames{{
    {FailureType::networkTimeout, "networkTimeout"},
    {FailureType::rateLimited, "rateLimited"},
    {FailureType::invalidResponse, "invalidResponse"},
    {FailureType::noApiKey, "noApiKey"},
    {FailureType::unknown, "unknown"},
}};
} // namespace

QString failureType::name(FailureType v) {
    for (const auto& [value, text] : kNames)
        if (value == v)
            return QLatin1String(text);
    return QStringLiteral("unknown");
}

FailureType failureType::fromName(const QString& name) {
    for (const auto& [value, text] : kNames)
        if (name == QLatin1String(text))
            return value;
    return FailureType::unknown;
}
