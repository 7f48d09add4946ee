#include "security/CredentialScanner.h"

#include "security/RedactionRewriter.h"
#include "security/SchemeSeparator.h"
#include "security/SecretRedactor.h"
#include "security/SecretShapes.h"
#include "security/TextScan.h"
#include "security/TokenFormats.h"
#include "security/UrlCredentials.h"

#include <QHash>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

using namespace textScan;

// Every scan below is a hand-written, single forward pass: candidates are found at word starts
// or at fixed literals, each is checked over a run that ends at its own terminator, and the
// scan moves on past what it looked at. No input makes it rescan text, so hostile files cost
// no more than ordinary ones.

namespace {

// A character of a name: DATABASE_PASSWORD, spring.datasource.password, X-Api-Key.
bool isNameChar(QChar c) {
    return isWordChar(c) || c == u'.' || c == u'-';
}

bool isUpperSnake(QStringView name) {
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return isAsciiUpper(c) || isAsciiDigit(c) || c == u'_'; });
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
constexpr qsizetype kMinJsonValue = 4;

// A quoted value from the quote at `open` to the same quote again on the same line; a
// backslash escapes the next character. Returns where the closing quote is, or -1.
qsizetype closingQuote(QStringView text, qsizetype open) {
    const QChar quote = text.at(open);
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote)
            return i;
        if (c == u'\n')
            return -1;
        if (c == u'\\')
            ++i;
    }
    return -1;
}

// The quoted value of a secret name: after the names the classic patterns cannot reach, any
// value of 8 or more characters without a quote; after any name that ends in a key word, a
// literal shaped like a secret (a JSON member's may be shorter and hold an apostrophe).
std::optional<Found> quotedValueAt(QStringView text, qsizetype open, QStringView name,
                                   bool jsonMember) {
    const qsizetype valueStart = open + 1;
    if (SecretShapes::endsInQuotedOnlyName(name)) {
        const qsizetype length =
            runLength(text, valueStart, [](QChar c) { return !isQuote(c) && c != u'\n'; });
        const qsizetype valueEnd = valueStart + length;
        if (length >= kMinValue && valueEnd < text.size() && isQuote(text.at(valueEnd)) &&
            !SecretShapes::isTypeName(text.mid(valueStart, length)))
            return Found{valueStart, valueEnd, valueEnd + 1};
    }
    const qsizetype close = closingQuote(text, open);
    if (close < 0)
        return std::nullopt;
    const QStringView value = text.mid(valueStart, close - valueStart);
    const bool secret = SecretShapes::endsInSecretWord(name)
                            ? (jsonMember ? SecretShapes::secretLiteral(value, kMinJsonValue, true)
                                          : SecretShapes::secretLiteral(value, kMinValue, false))
                            // Docker's config.json: "auth": base64 of user:password.
                            : jsonMember &&
                                  name.compare(QLatin1String("auth"), Qt::CaseInsensitive) == 0 &&
                                  SecretShapes::secretLiteral(value, 12, true);
    if (!secret)
        return std::nullopt;
    return Found{valueStart, close, close + 1};
}

// An assignment whose name starts at `at` (a word start): the name, an optional closing quote,
// blanks, ":" or "=" (or "," after a quoted name, as in define('DB_PASSWORD', '…')), blanks,
// then either a quoted value or an unquoted one up to the next white space. Unquoted values
// count at the start of a line, or in a shell assignment (ENV KEY=…, -e KEY=…).
std::optional<Found> assignmentAt(QStringView text, qsizetype at, qsizetype nameEnd) {
    const QStringView name = text.mid(at, nameEnd - at);
    if (name.size() > kMaxName || !(isWordChar(name.at(0)) && !isAsciiDigit(name.at(0))))
        return std::nullopt;
    const bool quotedName = at > 0 && nameEnd < text.size() && isQuote(text.at(at - 1)) &&
                            text.at(nameEnd) == text.at(at - 1);
    qsizetype i = nameEnd;
    if (i < text.size() && isQuote(text.at(i)))
        ++i;
    i += runLength(text, i, isBlank);
    if (i >= text.size())
        return std::nullopt;
    const QChar separator = text.at(i);
    if (separator != u':' && separator != u'=' && !(separator == u',' && quotedName))
        return std::nullopt;
    const bool tight = i == nameEnd; // KEY=value, as shells and env files write it
    ++i;
    i += runLength(text, i, isBlank);
    if (i >= text.size())
        return std::nullopt;
    if (isQuote(text.at(i)))
        return quotedValueAt(text, i, name, quotedName && separator == u':' && text.at(i) == u'"');
    if (separator == u',')
        return std::nullopt;
    // The cheap checks first: the value's run is only measured for a secret name at the start
    // of a line, so a long line of "a:b:c:…" is not walked once per name.
    const bool lineStart = atLineStart(text, at);
    const bool shell = !lineStart && tight && separator == u'=' && at > 0 &&
                       isBlank(text.at(at - 1)) && isUpperSnake(name);
    if (!(lineStart || shell) || !SecretShapes::namesSecret(name))
        return std::nullopt;
    const qsizetype length = runLength(text, i, [](QChar c) { return !isSpace(c); });
    // In YAML and env files a plain word is a value: POSTGRES_PASSWORD: postgres.
    const bool wordsAreValues =
        shell || (tight && separator == u'=' && isUpperSnake(name)) ||
        (separator == u':' && !quotedName && SecretShapes::endsInSecretWord(name));
    if (length < kMinValue || SecretShapes::looksLikeCode(text.mid(i, length), wordsAreValues))
        return std::nullopt;
    return Found{i, i + length, i + length};
}

// <password>…</password> and other elements named as secrets (Maven settings, .NET configs).
std::optional<Found> xmlElementAt(QStringView text, qsizetype at, qsizetype nameEnd) {
    if (at == 0 || text.at(at - 1) != u'<' || nameEnd >= text.size() || text.at(nameEnd) != u'>')
        return std::nullopt;
    const QStringView name = text.mid(at, nameEnd - at);
    if (!SecretShapes::endsInSecretWord(name) && !SecretShapes::endsInQuotedOnlyName(name))
        return std::nullopt;
    const qsizetype valueStart = nameEnd + 1;
    const qsizetype length =
        runLength(text, valueStart, [](QChar c) { return c != u'<' && !isSpace(c); });
    const qsizetype close = valueStart + length;
    if (length < kMinJsonValue || !startsAt(text, close, QLatin1String("</")) ||
        text.mid(close + 2, name.size()) != name ||
        !startsAt(text, close + 2 + name.size(), QLatin1String(">")) ||
        SecretShapes::isPlaceholder(text.mid(valueStart, length)))
        return std::nullopt;
    return Found{valueStart, close, close};
}

// npm's registry credentials: _authToken=…, _auth=…, _password=… (.npmrc), any value.
std::optional<Found> npmCredentialAt(QStringView text, qsizetype at, qsizetype nameEnd) {
    const QStringView name = text.mid(at, nameEnd - at);
    if (name != QLatin1String("_authToken") && name != QLatin1String("_auth") &&
        name != QLatin1String("_password"))
        return std::nullopt;
    qsizetype i = nameEnd + runLength(text, nameEnd, isBlank);
    if (i >= text.size() || text.at(i) != u'=')
        return std::nullopt;
    ++i;
    i += runLength(text, i, isBlank);
    const qsizetype length = runLength(text, i, [](QChar c) { return !isSpace(c) && !isQuote(c); });
    if (length == 0 || SecretShapes::isPlaceholder(text.mid(i, length)))
        return std::nullopt;
    // A token of a known format keeps its public prefix (npm_…).
    if (const auto token = TokenFormats::at(text, i); token && token->scanEnd == i + length)
        return token;
    return Found{i, i + length, i + length};
}

// The value after a command-line flag at `at` (after "-" or "--"): "--password VALUE",
// "--token=VALUE", and curl's "-u user:password" / "--user user:password".
std::optional<Found> flagValueAt(QStringView text, qsizetype at, qsizetype nameEnd) {
    const bool longFlag = at >= 2 && text.at(at - 2) == u'-';
    const qsizetype dashes = longFlag ? 2 : 1;
    if (at - dashes > 0 && !isSpace(text.at(at - dashes - 1)) && !isQuote(text.at(at - dashes - 1)))
        return std::nullopt;
    const QStringView name = text.mid(at, nameEnd - at);
    const bool user = longFlag ? name == QLatin1String("user") : name == QLatin1String("u");
    if (!user && !(longFlag && SecretShapes::endsInSecretWord(name)))
        return std::nullopt;
    qsizetype i = nameEnd;
    if (i < text.size() && text.at(i) == u'=' && longFlag)
        ++i;
    else if (const qsizetype gap = runLength(text, i, isBlank); gap > 0)
        i += gap;
    else
        return std::nullopt;
    if (i < text.size() && isQuote(text.at(i)))
        ++i;
    const auto valueChar = [](QChar c) { return !isSpace(c) && !isQuote(c); };
    if (user) {
        const qsizetype userLength =
            runLength(text, i, [&](QChar c) { return valueChar(c) && c != u':'; });
        i += userLength;
        if (userLength == 0 || i >= text.size() || text.at(i) != u':')
            return std::nullopt;
        ++i;
    }
    const qsizetype length = runLength(text, i, valueChar);
    const QStringView value = text.mid(i, length);
    // A flag's value in prose or help text is a word ("--password information").
    if (length < (user ? 1 : 6) || value.startsWith(u'-') || SecretShapes::isPlaceholder(value) ||
        (!user && SecretShapes::looksLikeCode(value, false)))
        return std::nullopt;
    return Found{i, i + length, i + length};
}

// A .pgpass line, host:port:database:user:password, starting at `at` (a line's start).
std::optional<Found> pgpassLineAt(QStringView text, qsizetype at) {
    std::array<qsizetype, 6> bounds{at}; // field k runs [bounds[k], bounds[k + 1] - 1)
    int fields = 0;
    qsizetype i = at;
    for (;; ++i) {
        const bool end = i == text.size() || text.at(i) == u'\n' || text.at(i) == u'\r';
        if (end || text.at(i) == u':') {
            if (fields == 5)
                return std::nullopt;
            bounds[size_t(++fields)] = i + 1;
            if (end)
                break;
            continue;
        }
        if (isSpace(text.at(i)) || isQuote(text.at(i)))
            return std::nullopt;
    }
    if (fields != 5)
        return std::nullopt;
    const QStringView port = text.mid(bounds[1], bounds[2] - 1 - bounds[1]);
    const QStringView password = text.mid(bounds[4], i - bounds[4]);
    const bool portLike = port == u"*" || (port.size() >= 2 && port.size() <= 5 &&
                                           std::all_of(port.begin(), port.end(), isAsciiDigit));
    if (!portLike || bounds[1] - 1 == at || password.size() < 4 ||
        SecretShapes::isPlaceholder(password))
        return std::nullopt;
    return Found{bounds[4], i, i};
}

// .netrc: "password VALUE" in an entry that a "machine" or "default" word at the start of a line
// opened, at most two lines before. The scanner tells where it last saw such a word and how many
// line breaks lie between it and the candidate; both only move forward.
class NetrcEntries {
public:
    void sawWordAt(QStringView text, qsizetype at, qsizetype nameEnd) {
        const QStringView name = text.mid(at, nameEnd - at);
        if ((name == QLatin1String("machine") || name == QLatin1String("default")) &&
            nameEnd < text.size() && isBlank(text.at(nameEnd)) && atLineStart(text, at)) {
            m_opened = at;
            m_counted = at;
            m_breaks = 0;
        }
    }
    std::optional<Found> passwordAt(QStringView text, qsizetype at, qsizetype nameEnd) {
        if (m_opened < 0 || text.mid(at, nameEnd - at) != QLatin1String("password") ||
            (at > 0 && !isSpace(text.at(at - 1))))
            return std::nullopt;
        for (; m_counted < at && m_breaks < 3; ++m_counted)
            m_breaks += text.at(m_counted) == u'\n' ? 1 : 0;
        const qsizetype gap = runLength(text, nameEnd, isBlank);
        const qsizetype length =
            runLength(text, nameEnd + gap, [](QChar c) { return !isSpace(c); });
        if (m_breaks >= 3 || gap == 0 || length == 0 ||
            SecretShapes::startsPlaceholder(text.at(nameEnd + gap)))
            return std::nullopt;
        return Found{nameEnd + gap, nameEnd + gap + length, nameEnd + gap + length};
    }

private:
    qsizetype m_opened = -1;
    qsizetype m_counted = 0;
    int m_breaks = 0;
};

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

// The checks made at a word start that names something: by what stands before the name.
std::optional<Found> namedValueAt(QStringView text, qsizetype at, qsizetype nameEnd,
                                  NetrcEntries& netrc) {
    const QChar before = at > 0 ? text.at(at - 1) : QChar(u'\n');
    if (before == u'-')
        if (const auto flag = flagValueAt(text, at, nameEnd))
            return flag;
    if (before == u'<')
        return xmlElementAt(text, at, nameEnd);
    if (before == u'?' || before == u'&' || before == u';' ||
        (isBlank(before) && at > 1 && text.at(at - 2) == u';'))
        if (const auto parameter = UrlCredentials::parameterAt(text, at))
            return parameter;
    if (text.at(at) == u'_')
        if (const auto npm = npmCredentialAt(text, at, nameEnd))
            return npm;
    if (before == u'\n')
        if (const auto pgpass = pgpassLineAt(text, at))
            return pgpass;
    netrc.sawWordAt(text, at, nameEnd);
    if (const auto password = netrc.passwordAt(text, at, nameEnd))
        return password;
    return assignmentAt(text, at, nameEnd);
}

} // namespace

Redaction CredentialScanner::applyPatterns(Redaction input) {
    Redaction r = std::move(input);
    r = redactEach(std::move(r), [](QStringView text, auto emit) {
        for (qsizetype at = indexOfSchemeSeparator(text); at >= 0;) {
            const auto found = UrlCredentials::passwordAt(text, at);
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
        NetrcEntries netrc;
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
            if (const auto token = TokenFormats::at(text, at)) {
                emit(*token);
                at = token->scanEnd;
                continue;
            }
            if (at >= nameRunEnd) {
                nameRunEnd = at + runLength(text, at, isNameChar);
                if (const auto named = namedValueAt(text, at, nameRunEnd, netrc)) {
                    emit(*named);
                    at = named->scanEnd;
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
