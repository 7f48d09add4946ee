#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>

// One name table per enumeration, indexed by the value: the stored name of a value, and the
// value of a stored name (or the stated fallback when no name matches exactly).
namespace enumNames {

template <typename E, std::size_t N>
QString name(const std::array<const char*, N>& names, E value) {
    return QString::fromLatin1(names[std::size_t(value)]);
}

template <typename E, std::size_t N>
E fromName(const std::array<const char*, N>& names, const QString& name, E fallback) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return E(i);
    }
    return fallback;
}

} // namespace enumNames
