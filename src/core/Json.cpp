/*
 * Thin helpers over the ordered nlohmann JSON type: parsing and dumping that report problems
 * without throwing, and typed readers that look a key up and return the value only when its JSON
 * type matches. The Or readers and stringList build on those readers, so a non-object, a missing
 * key and a mistyped value are all handled alike.
 */
#include "core/Json.h"

namespace json {

std::optional<Json> parse(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value instead of throwing; the
    // null callback filters nothing.
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text) {
    return parse(text.toStdString());
}

std::string dumpStd(const Json& value) {
    // Indent -1 gives the compact form; the replace handler substitutes U+FFFD for invalid UTF-8
    // instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString dump(const Json& value) {
    return QString::fromStdString(dumpStd(value));
}

// Gives null for a non-object as well as for a missing key, so every reader accepts any Json value
// as its first argument.
static const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> string(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return toQ(v->get_ref<const std::string&>());
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = member(object, key);
    // A floating value such as 3.0 is not an integer here, so it gives none.
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<qint64>();
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

const Json* object(const Json& object, const char* key) {
    const Json* v = member(object, key);
    return v && v->is_object() ? v : nullptr;
}

const Json* array(const Json& object, const char* key) {
    const Json* v = member(object, key);
    return v && v->is_array() ? v : nullptr;
}

QString stringOr(const Json& object, const char* key, const QString& fallback) {
    return string(object, key).value_or(fallback);
}

bool boolOr(const Json& object, const char* key, bool fallback) {
    return boolean(object, key).value_or(fallback);
}

qint64 intOr(const Json& object, const char* key, qint64 fallback) {
    return integer(object, key).value_or(fallback);
}

QStringList stringList(const Json& object, const char* key) {
    QStringList out;
    if (const Json* a = array(object, key)) {
        for (const Json& e : *a)
            if (e.is_string())
                out << toQ(e.get_ref<const std::string&>());
    }
    return out;
}

Json fromStringList(const QStringList& list) {
    Json a = Json::array();
    for (const QString& s : list)
        a.push_back(toStd(s));
    return a;
}

} // namespace json
