#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

// Key order is part of the behaviour (request bodies, stored maps, channel payloads), so every
// JSON value in Vellaro is an ordered one.
using Json = nlohmann::ordered_json;

namespace json {

inline std::string toStd(const QString& s) {
    return s.toStdString();
}
inline QString toQ(const std::string& s) {
    return QString::fromStdString(s);
}

// Parses text; a syntax error or invalid UTF-8 gives none, never an exception.
std::optional<Json> parse(const QString& text);
std::optional<Json> parse(const std::string& text);

// Compact text (no spaces); invalid UTF-8 inside strings is replaced, never thrown.
QString dump(const Json& value);
std::string dumpStd(const Json& value);

// Typed readers: the value under key when it has the wanted type, otherwise none.
std::optional<QString> string(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);
std::optional<qint64> integer(const Json& object, const char* key);
std::optional<double> number(const Json& object, const char* key);
const Json* object(const Json& object, const char* key);
const Json* array(const Json& object, const char* key);

// Readers with a default for a missing or mistyped value.
QString stringOr(const Json& object, const char* key, const QString& fallback = {});
bool boolOr(const Json& object, const char* key, bool fallback);
qint64 intOr(const Json& object, const char* key, qint64 fallback);

// The string elements of an array, others skipped; a missing key gives an empty list.
QStringList stringList(const Json& object, const char* key);
Json fromStringList(const QStringList& list);

} // namespace json
