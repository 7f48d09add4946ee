#pragma once

#include <QLatin1String>
#include <QStringView>

// Character classes and small steps shared by the redaction scanners. ASCII only: every secret
// format and key word they look for is ASCII, and a non-ASCII character ends any run.
namespace textScan {

inline bool isAsciiUpper(QChar c) {
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}
inline bool isAsciiLower(QChar c) {
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
inline bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
inline bool isAlnum(QChar c) {
    return isAsciiUpper(c) || isAsciiLower(c) || isAsciiDigit(c);
}
inline bool isWordChar(QChar c) {
    return isAlnum(c) || c == u'_';
}
inline bool isHexLower(QChar c) {
    return isAsciiDigit(c) || (c.unicode() >= u'a' && c.unicode() <= u'f');
}
// The white space of a regular expression's "\s" (without Unicode properties).
inline bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}
inline bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
inline bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// The length of the run of `accepts` characters from `at`.
template <typename Accept> qsizetype runLength(QStringView text, qsizetype at, Accept accepts) {
    qsizetype i = at;
    while (i < text.size() && accepts(text.at(i)))
        ++i;
    return i - at;
}

// Whether `prefix` stands at `at`, case counting; a plain loop, as it runs at word starts.
inline bool startsAt(QStringView text, qsizetype at, QLatin1String prefix) {
    if (at < 0 || at + prefix.size() > text.size())
        return false;
    for (qsizetype k = 0; k < prefix.size(); ++k)
        if (text.at(at + k) != QLatin1Char(prefix.at(k)))
            return false;
    return true;
}

// Whether `word` (lower case) stands at `at`, without regard to ASCII case.
inline bool wordAt(QStringView text, qsizetype at, QLatin1String word) {
    if (at < 0 || at + word.size() > text.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        char16_t c = text.at(at + k).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != char16_t(word.at(k).unicode()))
            return false;
    }
    return true;
}

// One secret found: [secretStart, secretEnd) goes; the scan goes on at scanEnd.
struct Found {
    qsizetype secretStart;
    qsizetype secretEnd;
    qsizetype scanEnd;
};

} // namespace textScan
