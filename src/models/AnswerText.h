#pragma once

#include "core/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the fields of a model answer are read: models put numbers, nulls and even nested values
// where text was asked for, and none of that may reach the screens as an error.
namespace answerText {

// A string as it is; numbers and booleans in their decimal or "true"/"false" form; null as
// "null"; an object or array as its compact rendering.
QString textForm(const Json& value);

// An optional text field: absent, JSON null, the text "null" or blank give none.
std::optional<QString> optionalText(const Json& object, const char* key);

// The text forms of the first `limit` elements of an array; anything else gives an empty list.
QStringList firstTexts(const Json& value, int limit);

} // namespace answerText
