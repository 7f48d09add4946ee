#pragma once

#include "core/Json.h"
#include "models/VellaroResponse.h"

#include <QString>

#include <optional>

// Turns raw model text into values. Every malformed answer ends as none, never as an exception.
class ResponseValidator {
public:
    static constexpr int kMaxImprovedPromptLength = 3000;

    static std::optional<VellaroResponse> validateAndParse(const QString& raw);

    // Removes a surrounding ``` fence (with or without a language tag) and trims.
    static QString stripCodeFences(const QString& raw);

    // Decodes fenced or bare model text as JSON; none for invalid or absurdly nested text.
    static std::optional<Json> decodeAnswer(const QString& raw);
};
