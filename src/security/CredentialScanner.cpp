#include "security/CredentialScanner.h"

#include "security/RedactionRewriter.h"
#include "security/SchemeSeparator.h"
#include "security/SecretRedactor.h"

#include <QHash>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

// Every scan below is a hand-written, single forward pass: candidates are found at word starts
// or at fixed literals, each is checked over a run that ends at its own terminator, and the
// scan moves on past what it looked at. No input makes it rescan text, so hostile files cost
// no more than ordinary ones.

namespace {

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}
bool isAsciiUpper(QChar c) {
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}
bool isAsciiLower(QChar c) {
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool isAlnum(QChar c) {
    return isAsciiUpper(c) || isAsciiLower(c) || isAsciiDigit(c);
}
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}
// A character of a name: DATABASE_PASSWORD, spring.datasource.password, X-Api-Key.
bool isNameChar(QChar c) {
    return isWordChar(c) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

// The length of the run of `accepts` characters from `at`.
template <typename Accept> qsizetype runLength(QStringView text, qsizetype at, Accept accepts) {
    qsizetype i = at;
    while (i < text.size() && accepts(text.at(i)))
        ++i;
    return i - at;
}

// ---- Token formats: a public prefix at a word start, then the secret body.

enum class Body { upperAlnum, alnum, alnumUnderscore, alnumDashUnderscore, alnumDash };

bool inBody(Body body, QChar c) {
    switch (body) {
    case Body::upperAlnum:
        return isAsciiUpper(c) || isAsciiDigit(c);
    case Body::alnum:
        return isAlnum(c);
    case Body::alnumUnderscore:
        return isWordChar(c);
    case Body::alnumDashUnderscore:
        return isWordChar(c) || c == QLatin1Char('-');
    case Body::alnumDash:
        return isAlnum(c) || c == QLatin1Char('-');
    }
    return false;
}

struct TokenFormat {
    QLatin1String prefix; // kept
    Body body;
    qsizetype minimum;
    qsizetype exact;        // 0: any length from the minimum
    bool wordEnd;           // the body must end at a word edge
    QLatin1String bodyHead; // the body's own fixed start ("AgE" of PyPI tokens), secret too
};

const std::array<TokenFormat, 25>& tokenFormats() {
    using L = QLatin1String;
    static const std::array<TokenFormat, 25> formats{{
        {L("AKIA"), Body::upperAlnum, 16, 16, true, L("")},
        {L("ASIA"), Body::upperAlnum, 16, 16, true, L("")},
        {L("ABIA"), Body::upperAlnum, 16, 16, true, L("")},
        {L("ACCA"), Body::upperAlnum, 16, 16, true, L("")},
        {L("ghp_"), Body::alnum, 36, 0, true, L("")},
        {L("gho_"), Body::alnum, 36, 0, true, L("")},
        {L("ghu_"), Body::alnum, 36, 0, true, L("")},
        {L("ghs_"), Body::alnum, 36, 0, true, L("")},
        {L("ghr_"), Body::alnum, 36, 0, true, L("")},
        {L("github_pat_"), Body::alnumUnderscore, 22, 0, false, L("")},
        {L("glpat-"), Body::alnumDashUnderscore, 20, 0, false, L("")},
        {L("xoxa-"), Body::alnumDash, 10, 0, false, L("")},
        {L("xoxb-"), Body::alnumDash, 10, 0, false, L("")},
        {L("xoxp-"), Body::alnumDash, 10, 0, false, L("")},
        {L("xoxr-"), Body::alnumDash, 10, 0, false, L("")},
        {L("xoxs-"), Body::alnumDash, 10, 0, false, L("")},
        {L("xoxe-"), Body::alnumDash, 10, 0, false, L("")},
        {L("sk_live_"), Body::alnum, 16, 0, false, L("")},
        {L("sk_test_"), Body::alnum, 16, 0, false, L("")},
        {L("rk_live_"), Body::alnum, 16, 0, false, L("")},
        {L("rk_test_"), Body::alnum, 16, 0, false, L("")},
        {L("npm_"), Body::alnum, 36, 0, true, L("")},
        {L("pypi-"), Body::alnumDashUnderscore, 50, 0, false, L("AgE")},
        {L("sk-ant-"), Body::alnumDashUnderscore, 20, 0, false, L("")},
        {L("hf_"), Body::alnum, 30, 0, true, L("")},
    }};
    return formats;
}

// OpenAI project, service-account and admin keys: "sk-proj-", "sk-svcacct-", "sk-admin-".
const std::array<QLatin1String, 3>& openAiKinds() {
    static const std::array<QLatin1String, 3> kinds{
        QLatin1String("sk-proj-"), QLatin1String("sk-svcacct-"), QLatin1String("sk-admin-")};
    return kinds;
}

// Whether `prefix` stands at `at`; a plain loop, as it runs at most word starts of a text.
bool startsAt(QStringView text, qsizetype at, QLatin1String prefix) {
    if (at < 0 || at + prefix.size() > text.size())
        return false;
    for (qsizetype k = 0; k < prefix.size(); ++k)
        if (text.at(at + k) != QLatin1Char(prefix.at(k)))
            return false;
    return true;
}

struct Found {
    qsizetype secretStart;
    qsizetype secretEnd;
    qsizetype scanEnd; // where the scan goes on
};

std::optional<Found> tokenAt(QStringView text, qsizetype at) {
    // Every format starts with one of these letters; most words start with none of them.
    switch (text.at(at).unicode()) {
    case u'A':
    case u'g':
    case u'x':
    case u's':
    case u'r':
    case u'n':
    case u'p':
    case u'h':
    case u'e':
    case u'S':
        break;
    default:
        return std::nullopt;
    }
    for (const TokenFormat& f : tokenFormats()) {
        if (f.prefix.front() != text.at(at) || !startsAt(text, at, f.prefix))
            continue;
        const qsizetype bodyStart = at + f.prefix.size();
        if (!startsAt(text, bodyStart, f.bodyHead))
            continue;
        const qsizetype run = runLength(text, bodyStart + f.bodyHead.size(),
                                        [&](QChar c) { return inBody(f.body, c); });
        if (run < f.minimum || (f.exact && run != f.exact))
            continue;
        const qsizetype end = bodyStart + f.bodyHead.size() + run;
        if (f.wordEnd && end < text.size() && isWordChar(text.at(end)))
            continue;
        return Found{bodyStart, end, end};
    }
    for (const QLatin1String& kind : openAiKinds()) {
        if (!startsAt(text, at, kind))
            continue;
        const qsizetype bodyStart = at + kind.size();
        const qsizetype run = runLength(
            text, bodyStart, [](QChar c) { return isWordChar(c) || c == QLatin1Char('-'); });
        if (run >= 20)
            return Found{bodyStart, bodyStart + run, bodyStart + run};
    }
    // SendGrid: "SG." then two dot-separated parts.
    if (startsAt(text, at, QLatin1String("SG."))) {
        const auto part = [&](qsizetype from) {
            return runLength(text, from, [](QChar c) { return isWordChar(c) || c == u'-'; });
        };
        const qsizetype first = part(at + 3);
        const qsizetype dot = at + 3 + first;
        if (first >= 16 && dot < text.size() && text.at(dot) == u'.') {
            const qsizetype second = part(dot + 1);
            if (second >= 16)
                return Found{at + 3, dot + 1 + second, dot + 1 + second};
        }
    }
    // A JSON Web Token: header and payload both begin with {" in base64url ("eyJ").
    if (startsAt(text, at, QLatin1String("eyJ"))) {
        const auto segment = [&](qsizetype from) {
            return runLength(text, from, [](QChar c) { return isWordChar(c) || c == u'-'; });
        };
        const qsizetype header = segment(at + 3);
        qsizetype i = at + 3 + header;
        if (header >= 8 && i < text.size() && text.at(i) == QLatin1Char('.') &&
            startsAt(text, i + 1, QLatin1String("eyJ"))) {
            const qsizetype payload = segment(i + 4);
            i += 4 + payload;
            if (payload >= 8 && i < text.size() && text.at(i) == QLatin1Char('.')) {
                const qsizetype signature = segment(i + 1);
                if (signature >= 8)
                    return Found{at + 3, i + 1 + signature, i + 1 + signature};
            }
        }
    }
    return std::nullopt;
}

// ---- Assignments.

// Secret key words, in every spelling of "api key"; matched without regard to case.
const std::array<QLatin1String, 12>& keyWords() {
    using L = QLatin1String;
    static const std::array<QLatin1String, 12> words{
        L("password"),    L("passwd"),     L("secret"),     L("token"),
        L("api_key"),     L("api-key"),    L("api key"),    L("apikey"),
        L("private_key"), L("privatekey"), L("access_key"), L("accesskey")};
    return words;
}

// Whether a name holds a key word that is a whole part of it: DATABASE_PASSWORD,
// aws_secret_access_key and dbPassword do, "tokenizer" and "secretary" do not (after the key
// word only a separator, a capital, a digit or the name's end may follow).
// `word` (lower case) at `at` in `text`, without regard to ASCII case.
bool wordAt(QStringView text, qsizetype at, QLatin1String word) {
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

bool namesASecret(QStringView name) {
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t first = char16_t(name.at(at).unicode() | 0x20); // ASCII lower case
        if (first != u'p' && first != u's' && first != u't' && first != u'a')
            continue;
        for (const QLatin1String& word : keyWords()) {
            if (word.front() != QLatin1Char(char(first)) || !wordAt(name, at, word))
                continue;
            const qsizetype after = at + word.size();
            if (after == name.size())
                return true;
            const QChar next = name.at(after);
            if (next == u'_' || next == u'.' || next == u'-' || isAsciiUpper(next) ||
                isAsciiDigit(next))
                return true;
        }
    }
    return false;
}

// Names whose quoted values the quote-governed patterns cannot reach, because the name goes on
// after a key word they know (SECRET_KEY) or is not one of theirs (private_key, passwd).
bool endsInQuotedOnlyName(QStringView name) {
    static const std::array<QLatin1String, 10> endings{
        QLatin1String("secret_key"),  QLatin1String("secret-key"),  QLatin1String("secretkey"),
        QLatin1String("access_key"),  QLatin1String("access-key"),  QLatin1String("accesskey"),
        QLatin1String("private_key"), QLatin1String("private-key"), QLatin1String("privatekey"),
        QLatin1String("passwd")};
    for (const QLatin1String& e : endings)
        if (wordAt(name, name.size() - e.size(), e))
            return true;
    return false;
}

bool startsPlaceholder(QChar c) {
    return QStringView(u"$<{[%&*!|>#=(@`/").contains(c);
}

// An unquoted value that is code (a call, a reference, a number) or a placeholder rather than a
// secret: those stay, so source files keep their assignments.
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

bool looksLikeCode(QStringView value) {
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
    if (reference && !value.endsWith(u'.'))
        return dotted || separated ||
               (!digit && (upper == 0 || lower == 0 || upper <= 3 || writtenAsWords(value)));
    return false;
}

// Whether only blanks, a "- " list mark, "export " or an opening quote stand between the line's
// start and `at`.
bool atLineStart(QStringView text, qsizetype at) {
    qsizetype i = at;
    if (i > 0 && isQuote(text.at(i - 1)))
        --i;
    const auto skipBlanks = [&] {
        while (i > 0 && isBlank(text.at(i - 1)))
            --i;
    };
    skipBlanks();
    if (i >= 6 && i < at && isBlank(text.at(i)) && text.at(i - 1) == u't' &&
        text.mid(i - 6, 6) == QLatin1String("export")) {
        i -= 6;
        skipBlanks();
    }
    if (i >= 1 && text.at(i - 1) == u'-' && i < at && isBlank(text.at(i))) {
        --i;
        skipBlanks();
    }
    return i == 0 || text.at(i - 1) == u'\n';
}

constexpr qsizetype kMaxName = 256;
constexpr qsizetype kMinValue = 8;

// An assignment whose name starts at `at` (a word start): the name, an optional closing quote,
// blanks, ":" or "=", blanks, then either an unquoted value up to the next white space (at the
// start of a line only) or a quoted one (after the names the classic patterns cannot reach).
std::optional<Found> assignmentAt(QStringView text, qsizetype at, qsizetype nameEnd) {
    const QStringView name = text.mid(at, nameEnd - at);
    if (name.size() > kMaxName || !(isWordChar(name.at(0)) && !isAsciiDigit(name.at(0))))
        return std::nullopt;
    qsizetype i = nameEnd;
    if (i < text.size() && isQuote(text.at(i)))
        ++i;
    i += runLength(text, i, isBlank);
    if (i >= text.size() || (text.at(i) != u':' && text.at(i) != u'='))
        return std::nullopt;
    ++i;
    i += runLength(text, i, isBlank);
    if (i >= text.size())
        return std::nullopt;
    if (isQuote(text.at(i))) {
        if (!endsInQuotedOnlyName(name))
            return std::nullopt;
        const qsizetype valueStart = i + 1;
        const qsizetype length =
            runLength(text, valueStart, [](QChar c) { return !isQuote(c) && c != u'\n'; });
        const qsizetype valueEnd = valueStart + length;
        if (length < kMinValue || valueEnd >= text.size() || !isQuote(text.at(valueEnd)))
            return std::nullopt;
        return Found{valueStart, valueEnd, valueEnd + 1};
    }
    // The cheap checks first: the value's run is only measured for a secret name at the start
    // of a line, so a long line of "a:b:c:…" is not walked once per name.
    if (!atLineStart(text, at) || !namesASecret(name))
        return std::nullopt;
    const qsizetype length = runLength(text, i, [](QChar c) { return !isSpace(c); });
    if (length < kMinValue || looksLikeCode(text.mid(i, length)))
        return std::nullopt;
    return Found{i, i + length, i + length};
}

// ---- URLs with a password, and Authorization headers.

bool isSchemeChar(QChar c) {
    return isAlnum(c) || c == u'+' || c == u'.' || c == u'-';
}

// The stand-ins that documentation writes for a password: user:pass@host, user:***@host.
bool isPlaceholderPassword(QStringView password) {
    static const std::array<QLatin1String, 6> words{
        QLatin1String("pass"), QLatin1String("password"), QLatin1String("passwd"),
        QLatin1String("pwd"),  QLatin1String("secret"),   QLatin1String("changeme")};
    for (const QLatin1String& word : words)
        if (password.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    return std::all_of(password.begin(), password.end(),
                       [](QChar c) { return c == u'*' || c == u'x' || c == u'X' || c == u'.'; });
}

// user:password@ after a "://" at `at`, in a URL of any scheme.
std::optional<Found> urlPasswordAt(QStringView text, qsizetype at) {
    qsizetype s = at;
    while (s > 0 && isSchemeChar(text.at(s - 1)))
        --s;
    // The scheme begins with a letter at a word start.
    while (s < at && !(isAsciiUpper(text.at(s)) || isAsciiLower(text.at(s))))
        ++s;
    if (s == at || (s > 0 && isWordChar(text.at(s - 1))))
        return std::nullopt;
    const qsizetype userStart = at + 3;
    const qsizetype user = runLength(text, userStart, [](QChar c) {
        return !isSpace(c) && c != u':' && c != u'/' && c != u'@' && !isQuote(c);
    });
    const qsizetype colon = userStart + user;
    if (user == 0 || colon >= text.size() || text.at(colon) != u':')
        return std::nullopt;
    const qsizetype password = runLength(text, colon + 1, [](QChar c) {
        return !isSpace(c) && c != u'@' && c != u'/' && !isQuote(c);
    });
    const qsizetype end = colon + 1 + password;
    if (password == 0 || end >= text.size() || text.at(end) != u'@' ||
        startsPlaceholder(text.at(colon + 1)) ||
        isPlaceholderPassword(text.mid(colon + 1, password)))
        return std::nullopt;
    return Found{colon + 1, end, end + 1};
}

// "Authorization: Bearer …" (also Basic and Token) starting at `at`.
std::optional<Found> authorizationAt(QStringView text, qsizetype at) {
    static const QLatin1String header("authorization");
    if (!wordAt(text, at, header))
        return std::nullopt;
    qsizetype i = at + header.size();
    if (i < text.size() && isQuote(text.at(i)))
        ++i;
    i += runLength(text, i, isBlank);
    if (i >= text.size() || (text.at(i) != u':' && text.at(i) != u'='))
        return std::nullopt;
    ++i;
    i += runLength(text, i, isBlank);
    if (i < text.size() && isQuote(text.at(i)))
        ++i;
    static const std::array<QLatin1String, 3> schemes{
        QLatin1String("bearer"), QLatin1String("basic"), QLatin1String("token")};
    for (const QLatin1String& scheme : schemes) {
        if (!wordAt(text, i, scheme))
            continue;
        const qsizetype gap = runLength(text, i + scheme.size(), isBlank);
        const qsizetype start = i + scheme.size() + gap;
        const qsizetype length = runLength(
            text, start, [](QChar c) { return isAlnum(c) || QStringView(u"._~+/=-").contains(c); });
        if (gap > 0 && length >= kMinValue)
            return Found{start, start + length, start + length};
    }
    return std::nullopt;
}

// Applies one scan: `next` finds the first candidate at or after a position and checks it.
template <typename Scan> Redaction redactEach(Redaction input, Scan scan) {
    if (input.failed)
        return input;
    const QStringView text(input.text);
    RedactionRewriter out(input);
    scan(text, [&](const Found& f) {
        if (text.mid(f.secretStart, f.secretEnd - f.secretStart).contains(SecretRedactor::kMarker))
            return; // already redacted by an earlier pattern
        out.replace(f.secretStart, f.secretEnd, 0);
    });
    return out.finish();
}

} // namespace

Redaction CredentialScanner::applyPatterns(Redaction input) {
    Redaction r = std::move(input);
    r = redactEach(std::move(r), [](QStringView text, auto emit) {
        for (qsizetype at = indexOfSchemeSeparator(text); at >= 0;) {
            const auto found = urlPasswordAt(text, at);
            if (found)
                emit(*found);
            at = indexOfSchemeSeparator(text, found ? found->scanEnd : at + 1);
        }
    });
    // Headers, names and tokens, all found at word starts; a name run is looked at once as a
    // whole.
    return redactEach(std::move(r), [](QStringView text, auto emit) {
        const qsizetype n = text.size();
        qsizetype nameRunEnd = 0; // names are looked at from the start of their run only
        for (qsizetype at = 0; at < n;) {
            if (!isWordChar(text.at(at)) || (at > 0 && isWordChar(text.at(at - 1)))) {
                ++at;
                continue;
            }
            // An Authorization header before the token it carries, which keeps the header and
            // the scheme in front of it.
            const char16_t first = text.at(at).unicode();
            if (first == u'a' || first == u'A') {
                if (const auto header = authorizationAt(text, at)) {
                    emit(*header);
                    at = header->scanEnd;
                    continue;
                }
            }
            if (const auto token = tokenAt(text, at)) {
                emit(*token);
                at = token->scanEnd;
                continue;
            }
            if (at >= nameRunEnd) {
                nameRunEnd = at + runLength(text, at, isNameChar);
                if (const auto assignment = assignmentAt(text, at, nameRunEnd)) {
                    emit(*assignment);
                    at = assignment->scanEnd;
                    continue;
                }
            }
            // Inside the name (after a "." or "-") a token may still begin.
            ++at;
            while (at < n && isWordChar(text.at(at)))
                ++at;
        }
    });
}

namespace {

const QString kBegin = QStringLiteral("-----BEGIN ");
const QString kDashes = QStringLiteral("-----");
constexpr qsizetype kMaxLabel = 64;

// The label of a boundary line starting at `at` (after "-----BEGIN "), when it is one.
std::optional<QString> boundaryLabel(const QString& text, qsizetype at) {
    qsizetype i = at;
    const qsizetype n = text.size();
    while (i < n && i - at <= kMaxLabel) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-'))
            break;
        if (!(isAsciiUpper(c) || isAsciiDigit(c) || c == QLatin1Char(' ')))
            return std::nullopt;
        ++i;
    }
    if (i == at || !QStringView(text).mid(i).startsWith(kDashes))
        return std::nullopt;
    return text.mid(at, i - at);
}

// The body of a key whose END line is missing: base64 lines, headers, escaped line breaks.
qsizetype bodyEnd(const QString& text, qsizetype from) {
    return from + runLength(QStringView(text), from, [](QChar c) {
               return isAlnum(c) || QStringView(u"+/=:,- \t\r\n\\").contains(c);
           });
}

} // namespace

Redaction CredentialScanner::applyPrivateKeyBlocks(Redaction input) {
    if (input.failed)
        return input;
    const QString& text = input.text;
    // Where each label's next END line starts, searched once per label and moved on only when
    // passed: a text repeating the BEGIN line stays linear.
    QHash<QString, std::optional<qsizetype>> nextEnd;
    RedactionRewriter out(input);
    static const QStringMatcher begin(kBegin);
    for (qsizetype at = begin.indexIn(text); at >= 0; at = begin.indexIn(text, at)) {
        const qsizetype labelStart = at + kBegin.size();
        const std::optional<QString> label = boundaryLabel(text, labelStart);
        if (!label || !label->contains(QStringLiteral("PRIVATE KEY"))) {
            at = labelStart;
            continue;
        }
        const qsizetype openEnd = labelStart + label->size() + kDashes.size();
        const QString endLine = QStringLiteral("-----END ") + *label + kDashes;
        auto it = nextEnd.find(*label);
        if (it == nextEnd.end() || (it.value() && *it.value() < openEnd)) {
            const qsizetype found = text.indexOf(endLine, openEnd);
            it = nextEnd.insert(*label, found >= 0 ? std::optional(found) : std::nullopt);
        }
        const qsizetype matchEnd =
            it.value() ? *it.value() + endLine.size() : bodyEnd(text, openEnd);
        out.replace(at, matchEnd, openEnd - at);
        at = matchEnd;
    }
    return out.finish();
}

Redaction CredentialScanner::apply(Redaction input) {
    return applyPatterns(applyPrivateKeyBlocks(std::move(input)));
}
