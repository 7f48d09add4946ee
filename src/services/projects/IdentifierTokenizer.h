#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>

// Turns request words and source text into the terms the deep ranking compares: identifiers are
// split at camelCase, snake_case and digits, lower-cased and lightly stemmed; stop words, numbers
// and pieces of one or two letters are dropped.
//
// Two neighbouring pieces may also make a pair term, their stems joined: "boundTextElement"
// gives "boundtext" and "textelement". Pairs let a request's "bound text", "autoresize" or
// "HelpButton" meet the identifier that spells it, whichever way each side splits it.
class IdentifierTokenizer {
public:
    static constexpr int kMinTermLength = 3;
    // Paths and requests keep two-letter words too: a folder named "ui" or "db" says where.
    static constexpr int kMinPathTermLength = 2;

    enum class Pairs {
        none,
        inIdentifiers, // neighbours within one identifier
        acrossSpaces,  // also neighbouring words parted only by spaces or hyphens
    };

    // Calls `emit` once per term of the text, in text order; a pair follows its second piece.
    static void forEachTerm(QStringView text, const std::function<void(QStringView)>& emit,
                            Pairs pairs = Pairs::none, int minLength = kMinTermLength);
    // The terms of a text as strings, in text order, repeats kept.
    static QStringList terms(QStringView text, Pairs pairs = Pairs::none);
    // The distinct terms of a request, in first-seen order, with its pairs across spaces.
    static QStringList queryTerms(const QString& query);
    // The same without pairs: the words alone.
    static QStringList queryWords(const QString& query);
    // A stable 32-bit hash of a term (the index stores hashes, not strings).
    static std::uint32_t hash(QStringView term);

    static bool isStopWord(QStringView lowerTerm);
    // Plural, -ing, -ed and a final e removed, so "strokes", "stroked" and "stroke" meet.
    static QString stem(QString lowerTerm);
};
