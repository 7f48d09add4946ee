/*
 * Splits text into lower-case, stemmed search terms and, optionally, pair terms. forEachTerm
 * drives everything: it scans runs of letters, digits and underscores and breaks each run into
 * pieces with splitIdentifier. It drops short, numeric and stop-word pieces, stems the rest with
 * stemInPlace and hands each term to a callback; terms, queryTerms and queryWords only collect
 * that output. Stop words are kept as hashes from hash(), so a check needs no new string.
 */
#include "services/projects/IdentifierTokenizer.h"

#include <QSet>

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Request filler and the keywords every language repeats: they carry no sense of place.
// Held as hashes so that a term is checked without building a string.
const QSet<std::uint32_t>& stopWords() {
    // Built once, on the first call; any term whose hash equals one of these is treated as a stop
    // word as well.
    static const QSet<std::uint32_t> words = [] {
        const char* list[] = {
            // English
            "the", "and", "for", "with", "when", "that", "this", "from", "into", "not", "are",
            "was", "were", "but", "its", "it's", "you", "your", "our", "can", "could", "should",
            "would", "will", "has", "have", "had", "been", "being", "than", "then", "them", "they",
            "their", "there", "which", "what", "who", "how", "why", "where", "all", "any", "some",
            "also", "only", "just", "more", "most", "very", "too", "out", "off", "over", "under",
            "about", "after", "before", "again", "such", "each", "other", "does", "did", "doing",
            "done", "use", "using", "used", "make", "makes", "made", "get", "gets", "set", "sets",
            "now", "still", "even", "instead", "via", "per", "one", "two", "way", "like", "need",
            "needs", "want", "please", "let", "lets", "these", "those", "here", "fix", "fixed",
            "fixes", "fixing", "bug", "issue", "add", "added", "adds", "adding", "update",
            "updated", "updates", "change", "changes", "changed", "improve", "improved", "support",
            "allow", "allows", "remove", "removed", "refactor", "properly", "correctly", "correct",
            "new", "old", "wrong", "work", "works", "working", "broken", "doesn", "isn", "don",
            "won", "didn", "wasn", "aren", "shouldn", "to", "in", "on", "of", "is", "it", "an",
            "as", "at", "by", "be", "do", "no", "or", "so", "up", "we", "if", "my", "me", "us",
            // Keywords
            "return", "const", "function", "import", "export", "def", "func", "var", "self",
            "public", "private", "protected", "static", "void", "else", "elif", "while", "true",
            "false", "null", "none", "nil", "package", "include", "async", "await", "try", "catch",
            "except", "throw", "throws", "raise", "final", "override", "virtual", "inline",
            "extern", "typedef", "namespace", "require", "module", "default", "break", "continue",
            "switch", "case", "lambda", "yield", "pass", "assert", "auto", "unsigned", "signed",
            "char", "int", "bool", "float", "double", "long", "short", "std", "let", "mut", "pub",
            "impl", "crate", "end", "begin", "then", "elsif", "unless", "foreach", "endif", "fun",
            "val", "undefined", "typeof", "instanceof", "new"};
        QSet<std::uint32_t> s;
        for (const char* w : list)
            s.insert(IdentifierTokenizer::hash(QString::fromLatin1(w)));
        return s;
    }();
    return words;
}

bool allDigits(QStringView piece) {
    for (QChar c : piece) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Emits the pieces of one identifier: "parseHTTPHeader2_value" gives parse, HTTP, Header, 2,
// value.
template <typename F> void splitIdentifier(QStringView word, F&& piece) {
    qsizetype start = 0;
    const qsizetype n = word.size();
    auto flush = [&](qsizetype end) {
        if (end > start)
            piece(word.mid(start, end - start));
        start = end;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = word[i];
        if (c == QLatin1Char('_')) {
            flush(i);
            start = i + 1;
            continue;
        }
        // The first character of a piece is never a boundary, which also keeps word[i - 1] inside
        // the current piece rather than on an underscore.
        if (i == start)
            continue;
        const QChar prev = word[i - 1];
        // An upper-case run gives its last capital to the next piece when a lower-case letter
        // follows, so "HTTPHeader" splits into "HTTP" and "Header".
        const bool boundary = (c.isDigit() != prev.isDigit()) || (c.isUpper() && prev.isLower()) ||
                              (c.isUpper() && prev.isUpper() && i + 1 < n && word[i + 1].isLower());
        if (boundary)
            flush(i);
    }
    flush(n);
}

} // namespace

bool IdentifierTokenizer::isStopWord(QStringView lowerTerm) {
    return stopWords().contains(hash(lowerTerm));
}

namespace {

// Three steps run in order: plural, then -ing or -ed, then a final e, each guarded by a length so
// short words survive. "strokes" loses "s" and then "e" to give "strok", "stroked" loses "ed",
// "stroke" loses "e", and "bodies" becomes "body", while "bus", "this" and "class" stay.
void stemInPlace(QString& w) {
    auto cut = [&](int n) { w.chop(n); };
    if (w.size() > 4 && w.endsWith(QLatin1String("ies"))) {
        cut(3);
        w += QLatin1Char('y');
    } else if (w.endsWith(QLatin1String("sses"))) {
        cut(2);
    } else if (w.size() > 3 && w.endsWith(QLatin1Char('s')) && !w.endsWith(QLatin1String("ss")) &&
               !w.endsWith(QLatin1String("us")) && !w.endsWith(QLatin1String("is"))) {
        cut(1);
    }
    if (w.size() > 5 && w.endsWith(QLatin1String("ing")))
        cut(3);
    else if (w.size() > 4 && w.endsWith(QLatin1String("ed")))
        cut(2);
    if (w.size() > 4 && w.endsWith(QLatin1Char('e')))
        cut(1);
}

} // namespace

// Takes its argument by value, so the caller's string is left unchanged.
QString IdentifierTokenizer::stem(QString lowerTerm) {
    stemInPlace(lowerTerm);
    return lowerTerm;
}

namespace {

// Only spaces and hyphens between two words: "bound text", "scroll-back".
bool spacesOnly(QStringView gap) {
    // An empty gap also passes, but that happens only before the first word, when there is nothing
    // to pair with yet.
    for (QChar c : gap) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// Uses the two-letter minimum so short folder words such as "ui" survive; the linear contains
// check keeps first-seen order.
QStringList distinct(const QString& query, IdentifierTokenizer::Pairs pairs) {
    QStringList out;
    IdentifierTokenizer::forEachTerm(
        query,
        [&](QStringView t) {
            const QString term = t.toString();
            if (!out.contains(term))
                out << term;
        },
        pairs, IdentifierTokenizer::kMinPathTermLength);
    return out;
}

} // namespace

void IdentifierTokenizer::forEachTerm(QStringView text,
                                      const std::function<void(QStringView)>& emit, Pairs pairs,
                                      int minLength) {
    const qsizetype n = text.size();
    // lower, previous and pair are reused across pieces, so the view passed to emit is valid only
    // during that call; terms and distinct copy it.
    QString lower;
    QString previous; // the last piece, while a pair with it may follow
    QString pair;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype gapStart = i;
        while (i < n && !isWordChar(text[i]))
            ++i;
        // Any other gap, such as punctuation or a new line, ends pairing, and under
        // Pairs::inIdentifiers every gap does, so "bound, text" gives no "boundtext".
        if (pairs != Pairs::acrossSpaces || !spacesOnly(text.mid(gapStart, i - gapStart)))
            previous.clear();
        const qsizetype start = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        // A skipped word leaves previous untouched, so pairing can reach across it.
        if (i - start < minLength)
            continue;
        const qsizetype wordLength = i - start;
        splitIdentifier(text.mid(start, wordLength), [&](QStringView piece) {
            // Digit pieces are dropped without resetting previous: "vec2Size" gives "vec", "size"
            // and the pair "vecsize".
            if (piece.size() < minLength || allDigits(piece))
                return;
            lower.resize(piece.size());
            for (qsizetype k = 0; k < piece.size(); ++k)
                lower[k] = piece[k].toLower();
            // A stop word is no term of its own, but inside an identifier it still pairs:
            // `AutoResize` gives "autoresiz".
            const bool stop = isStopWord(lower);
            // A stop word that is a whole word, or any stop word when pairs are off, is dropped
            // without resetting previous, so the request "bound to text" still pairs "bound" and
            // "text" into "boundtext".
            if (stop && (pairs == Pairs::none || piece.size() == wordLength))
                return;
            stemInPlace(lower);
            // A stem shorter than minLength neither emits nor pairs.
            if (lower.size() < minLength)
                return;
            if (!stop)
                emit(lower);
            if (pairs == Pairs::none)
                return;
            // Comparing with previous keeps a repeated word from pairing with itself: "text text"
            // gives no "texttext".
            if (!previous.isEmpty() && previous != lower) {
                pair = previous + lower;
                emit(pair);
            }
            previous = lower;
        });
    }
}

QStringList IdentifierTokenizer::terms(QStringView text, Pairs pairs) {
    QStringList out;
    forEachTerm(
        text, [&](QStringView t) { out << t.toString(); }, pairs);
    return out;
}

QStringList IdentifierTokenizer::queryTerms(const QString& query) {
    return distinct(query, Pairs::acrossSpaces);
}

QStringList IdentifierTokenizer::queryWords(const QString& query) {
    return distinct(query, Pairs::none);
}

// FNV-1a over the UTF-16 code units, so equal terms hash alike whether they come from a QString or
// a view.
std::uint32_t IdentifierTokenizer::hash(QStringView term) {
    std::uint32_t h = 2166136261u;
    for (QChar c : term) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}
