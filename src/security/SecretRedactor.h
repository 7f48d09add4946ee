#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// The outcome of redacting one text. `failed` means a pattern errored while matching: the
// text may still hold a secret and must not be sent anywhere.
struct Redaction {
    QString text;
    int count = 0;
    bool failed = false;
};

// Removes credentials from project texts and requests before they can reach the model. Six
// classic patterns run first, in a fixed order, each on the output of the one before; each of
// their matches is replaced by its first 8 characters and the marker. The credential scanner
// then finds the other forms real projects hold (see CredentialScanner).
class SecretRedactor {
public:
    static inline const QString kMarker = QStringLiteral("[REDACTED_BY_VELLARO]");
    // What a classic pattern's match keeps before the marker.
    static constexpr qsizetype kKeptPrefix = 8;

    static Redaction redactWithCount(const QString& text);

    // The regular-expression patterns (OpenAI key, Google key, API-key and secret
    // assignments), in order after the private-key block and the connection URL. Those two are
    // found by linear scanners: a long key body or a long run after a URL's user name would
    // otherwise cost the engine quadratic time or exhaust its stack.
    static const QList<QRegularExpression>& secretPatterns();

    // Applies one pattern; exposed so that the fail-closed path can be shown with a pattern
    // that errors.
    static Redaction applyPattern(const QRegularExpression& pattern, Redaction input);
    static Redaction applyPrivateKeyBlocks(Redaction input);
};
