/*
 * Turns a model answer into a VellaroResponse: it trims the text and strips a surrounding code
 * fence, refuses JSON nested deeper than 64 levels before parsing, then requires an object with a
 * non-empty improved_prompt of at most 3000 characters. The issues field is rebuilt as a plain
 * string list before the object goes to VellaroResponse::fromJson.
 */
#include "security/ResponseValidator.h"

#include "models/AnswerText.h"

namespace {

// Model answers are flat objects; refusing deep nesting up front keeps every later step
// (rendering an issue, freeing the value) far from the stack's limit.
constexpr int kMaxNesting = 64;

// Counts opening brackets outside string literals, where a backslash escapes the next character,
// and stops at the first opener past level 64. In ["["] the quoted bracket is not counted, so the
// depth peaks at 1.
bool nestingWithinLimit(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

QString ResponseValidator::stripCodeFences(const QString& raw) {
    QString text = raw.trimmed();
    const QLatin1String fence("```");
    if (!text.startsWith(fence))
        return text;
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        text = text.mid(lineEnd + 1);
    // The last fence is taken as the closing one, so earlier fences inside the answer stay in the
    // text.
    const qsizetype closing = text.lastIndexOf(fence);
    if (closing >= 0)
        text = text.left(closing);
    return text.trimmed();
}

std::optional<Json> ResponseValidator::decodeAnswer(const QString& raw) {
    const std::string text = stripCodeFences(raw).toStdString();
    if (!nestingWithinLimit(text))
        return std::nullopt;
    return json::parse(text);
}

std::optional<VellaroResponse> ResponseValidator::validateAndParse(const QString& raw) {
    auto decoded = decodeAnswer(raw);
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    Json& object = *decoded;
    const auto prompt = json::string(object, "improved_prompt");
    if (!prompt || prompt->isEmpty() || prompt->size() > kMaxImprovedPromptLength)
        return std::nullopt;
    // Anything but an array (a single string, an object, null) is no issue list at all.
    const auto issues = object.find("issues");
    // A missing field becomes an empty list.
    object["issues"] = json::fromStringList(
        issues != object.end() ? answerText::firstTexts(*issues, VellaroResponse::kMaxIssues)
                               : QStringList{});
    return VellaroResponse::fromJson(object);
}
