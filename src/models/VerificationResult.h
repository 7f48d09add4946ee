#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// The verification model's verdict on a draft.
class VerificationResult {
public:
    VerificationResult(bool passed, std::optional<QString> correctionInstruction);

    bool passed() const { return m_passed; }
    const std::optional<QString>& correctionInstruction() const { return m_correctionInstruction; }

    // None when "failed_checks" is present but not an array: the verdict is malformed.
    static std::optional<VerificationResult> fromJson(const Json& object);

    bool operator==(const VerificationResult&) const = default;

private:
    bool m_passed;
    std::optional<QString> m_correctionInstruction;
};
