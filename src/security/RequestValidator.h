#pragma once

#include "security/ValidationResult.h"

#include <QStringList>

// Refuses requests the model cannot serve well before anything is sent.
class RequestValidator {
public:
    static constexpr int kMaxRequestLength = 2000;
    static constexpr qsizetype kMaxFilesLength = 500000;

    // `fileTexts`: the redacted snapshot texts; `request`: the trimmed rough request.
    static ValidationResult validate(const QStringList& fileTexts, const QString& request);
};
