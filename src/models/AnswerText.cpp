/*
 * Turns loosely typed answer fields into text; optionalText and firstTexts both go through
 * textForm.
 */
#include "models/AnswerText.h"

namespace answerText {

QString textForm(const Json& value) {
    if (value.is_string())
        return json::toQ(value.get_ref<const std::string&>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_null())
        return QStringLiteral("null");
    return json::dump(value);
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    const QString text = textForm(*it);
    // Because textForm renders null as "null", the literal text "null" is treated like a JSON
    // null. Blank means nothing but whitespace after trimming.
    if (text == QLatin1String("null") || text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QStringList firstTexts(const Json& value, int limit) {
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json& element : value) {
        // A limit of 0 or below gives an empty list.
        if (out.size() >= limit)
            break;
        out.append(textForm(element));
    }
    return out;
}

} // namespace answerText
