#pragma once

#include <QString>

#include <optional>

// A guard's verdict: valid, or invalid with the sentence the user sees.
class ValidationResult {
public:
    static ValidationResult valid() { return ValidationResult(true, std::nullopt); }
    static ValidationResult error(QString message) {
        return ValidationResult(false, std::move(message));
    }

    bool isValid() const { return m_isValid; }
    const std::optional<QString>& message() const { return m_message; }

private:
    ValidationResult(bool isValid, std::optional<QString> message)
        : m_isValid(isValid)
        , m_message(std::move(message)) {}
    bool m_isValid;
    std::optional<QString> m_message;
};
