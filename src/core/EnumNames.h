#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

// The names an enumeration is stored and written by, declared once beside the enumeration:
//
//     template <> struct EnumNames<ToneLevel> {
//         static constexpr std::array names{"technical", "explained"};
//         static constexpr ToneLevel fallback = ToneLevel::explained;
//     };
//
// `names` holds one name per value, in the order of the values (which count up from 0).
// `fallback`, for enumerations that are read back, is the value an unknown name stands for.
// The names are what boxes, files and command output hold: once written they never change.
template <typename E> struct EnumNames;

namespace enumNames {

template <typename E> constexpr std::size_t count() {
    return EnumNames<E>::names.size();
}

template <typename E> QString name(E value) {
    return QString::fromLatin1(EnumNames<E>::names[std::size_t(value)]);
}

// The value of a name that matches exactly; none otherwise.
template <typename E> std::optional<E> find(const QString& name) {
    for (std::size_t i = 0; i < count<E>(); ++i)
        if (name == QLatin1String(EnumNames<E>::names[i]))
            return E(i);
    return std::nullopt;
}

// The value of a name, or the enumeration's fallback when no name matches exactly.
template <typename E> E fromName(const QString& name) {
    return find<E>(name).value_or(EnumNames<E>::fallback);
}

// Every value, in order.
template <typename E> QList<E> all() {
    QList<E> values;
    for (std::size_t i = 0; i < count<E>(); ++i)
        values << E(i);
    return values;
}

// Every name, in the order of the values.
template <typename E> QStringList names() {
    QStringList out;
    for (const char* n : EnumNames<E>::names)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace enumNames
