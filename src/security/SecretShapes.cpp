#include "security/SecretShapes.h"

#include "security/TextScan.h"

#include <algorithm>
#include <array>

using namespace textScan;

namespace {

// Secret key words, in every spelling of "api key"; matched without regard to case.
const std::array<QLatin1String, 12>& keyWords() {
    using L = QLatin1String;
    static const std::array<QLatin1String, 12> words{
        L("password"),    L("passwd"),     L("secret"),     L("token"),
        L("api_key"),     L("api-key"),    L("api key"),    L("apikey"),
        L("private_key"), L("privatekey"), L("access_key"), L("accesskey")};
    return words;
}

// Calls `found(end)` for each key word that is a whole part of `name`, with where it ends.
template <typename Visit> bool anyKeyWord(QStringView name, Visit found) {
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t first = char16_t(name.at(at).unicode() | 0x20); // ASCII lower case
        if (first != u'p' && first != u's' && first != u't' && first != u'a')
            continue;
        for (const QLatin1String& word : keyWords()) {
            if (word.front() != QLatin1Char(char(first)) || !wordAt(name, at, word))
                continue;
            const qsizetype after = at + word.size();
            if (after == name.size()) {
                if (found(after))
                    return true;
                continue;
            }
            const QChar next = name.at(after);
            if ((next == u'_' || next == u'.' || next == u'-' || isAsciiUpper(next) ||
                 isAsciiDigit(next)) &&
                found(after))
                return true;
        }
    }
    return false;
}

// Whether a digit-free name is written as words are: each capital (or run of capitals, an
// acronym) starts a word of two or more lower-case letters, as in DefaultWorkloadTokenPath or
// HTTPServerConfig. A random mixed-case run (aZkQpLmN) has capitals one letter apart.
bool writtenAsWords(QStringView value) {
    for (qsizetype i = 0; i < value.size();) {
        if (!isAsciiUpper(value.at(i))) {
            ++i;
            continue;
        }
        qsizetype capitals = 0;
        while (i < value.size() && isAsciiUpper(value.at(i))) {
            ++capitals;
            ++i;
        }
        qsizetype lower = 0;
        while (i < value.size() && isAsciiLower(value.at(i))) {
            ++lower;
            ++i;
        }
        // An acronym gives its last capital to the word after it (HTTPServer).
        const bool acronymThenWord = capitals > 1 && capitals <= 6 && lower >= 2;
        const bool wordEnd = i == value.size() || !isAlnum(value.at(i));
        if (!(lower >= 2 || acronymThenWord || (capitals <= 6 && lower == 0 && wordEnd)))
            return false;
    }
    return true;
}

} // namespace

bool SecretShapes::namesSecret(QStringView name) {
    return anyKeyWord(name, [](qsizetype) { return true; });
}

bool SecretShapes::endsInSecretWord(QStringView name) {
    return anyKeyWord(name, [&](qsizetype end) { return end == name.size(); });
}

bool SecretShapes::endsInQuotedOnlyName(QStringView name) {
    static const std::array<QLatin1String, 10> endings{
        QLatin1String("secret_key"),  QLatin1String("secret-key"),  QLatin1String("secretkey"),
        QLatin1String("access_key"),  QLatin1String("access-key"),  QLatin1String("accesskey"),
        QLatin1String("private_key"), QLatin1String("private-key"), QLatin1String("privatekey"),
        QLatin1String("passwd")};
    return std::any_of(endings.begin(), endings.end(),
                       [&](QLatin1String e) { return wordAt(name, name.size() - e.size(), e); });
}

bool SecretShapes::startsPlaceholder(QChar c) {
    return QStringView(u"$<{[%&*!|>#=(@`/").contains(c);
}

bool SecretShapes::isPlaceholder(QStringView value, bool quoted) {
    if (value.isEmpty() ||
        (quoted ? QStringView(u"$<{%").contains(value.at(0)) : startsPlaceholder(value.at(0))))
        return true;
    static const std::array<QLatin1String, 8> words{
        QLatin1String("your"),     QLatin1String("xxxx"),        QLatin1String("example"),
        QLatin1String("changeme"), QLatin1String("placeholder"), QLatin1String("${"),
        QLatin1String("{{"),       QLatin1String("...")};
    for (qsizetype at = 0; at < value.size(); ++at)
        for (const QLatin1String& w : words)
            if (wordAt(value, at, w))
                return true;
    // YOUR_API_KEY, API_TOKEN_HERE: capitals and separators only.
    return std::none_of(value.begin(), value.end(),
                        [](QChar c) { return isAsciiLower(c) || isAsciiDigit(c); });
}

bool SecretShapes::looksLikeCode(QStringView value, bool wordsAreValues) {
    // Calls, indexing, generic and annotated types, literals in quotes: expressions, not keys.
    if (startsPlaceholder(value.at(0)) || value.contains(u"://") ||
        std::any_of(value.begin(), value.end(),
                    [](QChar c) { return QStringView(u"()[]<>{}\"'").contains(c); }))
        return true;
    // A name followed by "," or ";" is a member or a statement of code (cancelToken: fn2,).
    const bool separated = value.endsWith(u',') || value.endsWith(u';');
    while (!value.isEmpty() && (value.endsWith(u',') || value.endsWith(u';')))
        value.chop(1);
    if (value.isEmpty())
        return true;
    bool number = isAsciiDigit(value.at(0));
    bool reference = !isAsciiDigit(value.at(0));
    bool dotted = false;
    bool digit = false;
    int upper = 0;
    int lower = 0;
    for (QChar c : value) {
        const bool part = isWordChar(c) || c == u'.';
        number = number && (isAsciiDigit(c) || c == u'.' || c == u',' || c == u'_');
        reference = reference && part;
        dotted = dotted || c == u'.';
        digit = digit || isAsciiDigit(c);
        upper += isAsciiUpper(c) ? 1 : 0;
        lower += isAsciiLower(c) ? 1 : 0;
    }
    if (number)
        return true;
    // A dotted path (config.token, os.environ) is a name; so is a word without a digit that is
    // written as names are (snake_case, UPPER_CASE, camelCase), unlike a random mixed-case run.
    if (reference && !value.endsWith(u'.')) {
        if (dotted || separated)
            return true;
        // A value of its own, unless it is a type name (token: Observable).
        if (wordsAreValues)
            return isPlaceholder(value) ||
                   (!digit && isAsciiUpper(value.at(0)) && writtenAsWords(value));
        return !digit && (upper == 0 || lower == 0 || upper <= 3 || writtenAsWords(value));
    }
    return false;
}

bool SecretShapes::isTypeName(QStringView value) {
    const QStringView name = value.startsWith(u'_') ? value.mid(1) : value;
    return !name.isEmpty() && isAsciiUpper(name.at(0)) &&
           std::all_of(name.begin(), name.end(),
                       [](QChar c) { return isAsciiUpper(c) || isAsciiLower(c); }) &&
           writtenAsWords(name);
}

bool SecretShapes::secretLiteral(QStringView value, qsizetype minimum, bool symbolCounts) {
    if (value.size() < minimum || isPlaceholder(value, true))
        return false;
    bool letter = false;
    bool digit = false;
    bool symbol = false;
    for (QChar c : value) {
        if (isSpace(c))
            return false;
        letter = letter || isAsciiUpper(c) || isAsciiLower(c);
        digit = digit || isAsciiDigit(c);
        symbol = symbol || !isAlnum(c);
    }
    return letter && (digit || (symbolCounts && symbol));
}
