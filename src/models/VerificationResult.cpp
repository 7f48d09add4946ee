#include "models/VerificationResult.h"

#include "models/AnswerText.h"

VerificationResult::VerificationResult(bool passed, std::optional<QString> correctionInstruction)
    : m_passed(passed)
    , m_correctionInstruction(std::move(correctionInstruction)) {}

std::optional<VerificationResult> VerificationResult::fromJson(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    if (const auto it = object.find("failed_checks");
        it != object.end() && !it->is_null() && !it->is_array())
        return std::nullopt;
    // Only the boolean true counts: "true" as text or a missing key is a failed verdict.
    const auto passed = object.find("passed");
    const bool isPassed = passed != object.end() && passed->is_boolean() && passed->get<bool>();
    return VerificationResult(isPassed, answerText::optionalText(object, "correction_instruction"));
}
