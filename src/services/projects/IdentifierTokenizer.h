#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>

// Turns request words and source text into the terms the deep ranking compares: identifiers are
// split at camelCase, snake_case and digits, lower-cased and lightly stemmed; stop words, numbers
// and pieces of one or two letters are dropped.
class IdentifierTokenizer {
public:
    static constexpr int kMinTermLength = 3;

    // Calls `emit` once per term of the text, in text order.
    static void forEachTerm(QStringView text, const std::function<void(QStringView)>& emit);
    // The terms of a text as strings, in text order, repeats kept.
    static QStringList terms(QStringView text);
    // The distinct terms of a request, in first-seen order.
    static QStringList queryTerms(const QString& query);
    // A stable 32-bit hash of a term (the index stores hashes, not strings).
    static std::uint32_t hash(QStringView term);

    static bool isStopWord(QStringView lowerTerm);
    // Plural, -ing, -ed and a final e removed, so "strokes", "stroked" and "stroke" meet.
    static QString stem(QString lowerTerm);
};
