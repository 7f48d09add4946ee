#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

// The names an enumeration is stored and written by, declared once beside the enumeration:
//
//     template <> struct EnumNames<ToneLevel>
//         : enumNames::NamesOr<ToneLevel::explained, "technical", "explained"> {};
//
// One name per value, in the order of the values (which count up from 0); with `NamesOr`,
// first the value an unknown name stands for, for enumerations that are read back. The names
// are what boxes, files and command output hold: once written they never change.
template <typename E> struct EnumNames;

namespace enumNames {

// A name as a template argument.
template <std::size_t N> struct Name {
    constexpr Name(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

template <Name... Ns> struct Names {
    static constexpr std::array<const char*, sizeof...(Ns)> names{Ns.chars...};
};

template <auto Fallback, Name... Ns> struct NamesOr : Names<Ns...> {
    static constexpr auto fallback = Fallback;
};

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
