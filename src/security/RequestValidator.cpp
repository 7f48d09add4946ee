/*
 * Checks a request before anything is sent: an empty request first, then one over 2000 characters,
 * then file texts over 500000 characters together; the first check that fails gives the message.
 */
#include "security/RequestValidator.h"

ValidationResult RequestValidator::validate(const QStringList& fileTexts, const QString& request) {
    if (request.trimmed().isEmpty())
        return ValidationResult::error(QStringLiteral("Write what you want to change first."));
    if (request.size() > kMaxRequestLength)
        return ValidationResult::error(QStringLiteral(
            "That's a lot \u2014 try breaking it into smaller requests for better results."));
    // Sizes count UTF-16 code units, not bytes.
    qsizetype total = 0;
    for (const QString& text : fileTexts)
        total += text.size();
    if (total > kMaxFilesLength)
        return ValidationResult::error(
            QStringLiteral("Project is large \u2014 Vellaro works best with focused file "
                           "selections. Try dropping only the relevant files."));
    return ValidationResult::valid();
}
