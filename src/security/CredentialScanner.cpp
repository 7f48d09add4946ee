#include "security/CredentialScanner.h"

#include "core/Log.h"
#include "security/RedactionRewriter.h"
#include "security/SecretRedactor.h"

#include <QHash>
#include <QRegularExpression>

#include <re2/re2.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// What a pattern's match is checked for before it counts.
enum class Check {
    none,
    assignment,       // an unquoted value: must not look like code or a placeholder
    quotedAssignment, // a quoted value after a longer secret name
    urlPassword,      // a URL password: must not be a placeholder
};

struct Pattern {
    Check check;
    // RE2 syntax with exactly one capturing group: the secret. Whatever else the match holds
    // is kept.
    std::string source;
};

// Secret key words, in every spelling of "api key".
constexpr const char* kKeyWords =
    "(?i:password|passwd|secret|token|api[_ -]?key|apikey|private[_-]?key|access[_-]?key)";
// A name around a key word: DATABASE_PASSWORD, aws_secret_access_key, dbPassword, X-Api-Key.
// After the key word only a separator, a capital or a digit may follow, so "tokenizer" and
// "secretary" are not secret names.
const std::string kSecretName = std::string("(?:[A-Za-z_][A-Za-z0-9_.-]*)?") + kKeyWords +
                                "(?:[_.-][A-Za-z0-9_.-]*|[A-Z0-9][A-Za-z0-9_.-]*)?";
// Names whose quoted values the quote-governed patterns cannot reach, because the name goes
// on after a key word they know (SECRET_KEY) or is not one of theirs (private_key).
constexpr const char* kQuotedOnlyEndings =
    "(?i:secret[_-]?key|access[_-]?key|private[_-]?key|passwd)";

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> list = {
        // Authorization: Bearer … / Basic … (headers, curl lines, config maps).
        {Check::none, R"((?i:authorization)["']?[ \t]*[:=][ \t]*["']?(?i:bearer|basic|token)[ \t]+)"
                      R"(([A-Za-z0-9._~+/=-]{8,}))"},
        // user:password@ in a URL of any scheme; the password may not hold "/" or "@".
        {Check::urlPassword, R"(\b[A-Za-z][A-Za-z0-9+.-]*://[^\s:/@'"]+:([^\s@/'"]+)@)"},
        // An unquoted value after a secret name at the start of a line: .env, YAML, INI,
        // properties, shell exports. The value ends at the next blank.
        {Check::assignment, R"(^[ \t]*(?:-[ \t]+)?(?:export[ \t]+)?["']?)" + kSecretName +
                                R"(["']?[ \t]*[:=][ \t]*([^\s'"][^\s]{7,}))"},
        // A quoted value after a name the quote-governed patterns cannot reach.
        {Check::quotedAssignment, std::string(R"(\b(?:[A-Za-z_][A-Za-z0-9_.-]*)?)") +
                                      kQuotedOnlyEndings +
                                      R"(["']?[ \t]*[:=][ \t]*["']([^"'\n]{8,})["'])"},
        // Token formats: the public prefix stays, the rest goes.
        {Check::none, R"(\b(?:AKIA|ASIA|ABIA|ACCA)([A-Z0-9]{16})\b)"},
        {Check::none, R"(\bgh[pousr]_([A-Za-z0-9]{36,})\b)"},
        {Check::none, R"(\bgithub_pat_([A-Za-z0-9_]{22,}))"},
        {Check::none, R"(\bglpat-([A-Za-z0-9_-]{20,}))"},
        {Check::none, R"(\bxox[abprse]-([A-Za-z0-9-]{10,}))"},
        {Check::none, R"(\b(?:sk|rk)_(?:live|test)_([A-Za-z0-9]{16,}))"},
        {Check::none, R"(\bSG\.([A-Za-z0-9_-]{16,}\.[A-Za-z0-9_-]{16,}))"},
        {Check::none, R"(\bnpm_([A-Za-z0-9]{36,})\b)"},
        {Check::none, R"(\bpypi-(AgE[A-Za-z0-9_-]{50,}))"},
        {Check::none, R"(\bsk-ant-([A-Za-z0-9_-]{20,}))"},
        {Check::none, R"(\bsk-(?:proj|svcacct|admin)-([A-Za-z0-9_-]{20,}))"},
        {Check::none, R"(\bhf_([A-Za-z0-9]{30,})\b)"},
        // A JSON Web Token: header and payload both start with {" in base64url.
        {Check::none, R"(\beyJ([A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}))"},
    };
    return list;
}

// All patterns as one alternation, so the text is scanned once; alternative i owns group i+1.
const RE2& combined() {
    static const std::unique_ptr<RE2> re = [] {
        std::string source = "(?m)";
        for (const Pattern& p : patterns()) {
            if (source.size() > 4)
                source += '|';
            source += "(?:" + p.source + ")";
        }
        RE2::Options options;
        options.set_log_errors(false);
        options.set_max_mem(64 << 20);
        auto compiled = std::make_unique<RE2>(source, options);
        if (!compiled->ok())
            VLOG("redactor") << "credential patterns do not compile: "
                             << QString::fromStdString(compiled->error());
        return compiled;
    }();
    return *re;
}

bool startsPlaceholder(QChar c) {
    return QStringView(u"$<{[%&*!|>#=(@`/").contains(c);
}

// An unquoted value that is code (a call, a reference, a number) or a placeholder rather than a
// secret: those stay, so source files do not lose their assignments.
bool looksLikeCode(const QString& value) {
    static const QRegularExpression reference(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$)"));
    static const QRegularExpression number(QStringLiteral(R"(^[0-9][0-9_.,]*$)"));
    if (startsPlaceholder(value.at(0)) || value.contains(QLatin1Char('(')) ||
        value.contains(QLatin1Char(')')) || value.contains(QStringLiteral("://")))
        return true;
    QString bare = value;
    while (bare.endsWith(QLatin1Char(',')) || bare.endsWith(QLatin1Char(';')))
        bare.chop(1);
    if (bare.isEmpty() || number.match(bare).hasMatch())
        return true;
    // A dotted path (config.token, os.environ) is a name; so is a word without a digit that is
    // written as names are (snake_case, UPPER_CASE, camelCase), unlike a random mixed-case run.
    if (reference.match(bare).hasMatch()) {
        if (bare.contains(QLatin1Char('.')))
            return true;
        int upper = 0;
        int lower = 0;
        for (QChar c : bare) {
            if (c.isDigit())
                return false;
            upper += c.isUpper() ? 1 : 0;
            lower += c.isLower() ? 1 : 0;
        }
        return upper == 0 || lower == 0 || upper <= 3;
    }
    return false;
}

bool accepts(Check check, const QString& secret) {
    if (secret.contains(SecretRedactor::kMarker))
        return false; // already redacted by an earlier pattern
    switch (check) {
    case Check::assignment:
        return !looksLikeCode(secret);
    case Check::urlPassword:
        return !startsPlaceholder(secret.at(0));
    case Check::quotedAssignment:
    case Check::none:
        break;
    }
    return true;
}

} // namespace

Redaction CredentialScanner::applyPatterns(Redaction input) {
    if (input.failed)
        return input;
    const RE2& re = combined();
    if (!re.ok())
        return {{}, input.count, true};
    const QByteArray utf8 = input.text.toUtf8();
    const re2::StringPiece text(utf8.constData(), size_t(utf8.size()));
    const int groups = int(patterns().size());
    std::vector<re2::StringPiece> found(size_t(groups) + 1);

    QByteArray out;
    int count = input.count;
    size_t from = 0; // output is complete up to here
    const QByteArray marker = SecretRedactor::kMarker.toUtf8();
    for (size_t at = 0; at <= text.size();) {
        if (!re.Match(text, at, text.size(), RE2::UNANCHORED, found.data(), groups + 1))
            break;
        int which = 0;
        while (which < groups && found[size_t(which) + 1].data() == nullptr)
            ++which;
        const re2::StringPiece whole = found[0];
        const re2::StringPiece secret = found[size_t(which) + 1];
        const size_t secretStart = size_t(secret.data() - text.data());
        const size_t secretEnd = secretStart + secret.size();
        const size_t matchEnd = size_t(whole.data() - text.data()) + whole.size();
        if (!accepts(patterns()[size_t(which)].check,
                     QString::fromUtf8(secret.data(), qsizetype(secret.size())))) {
            // The value may still hold a token of another form.
            at = std::max(secretStart, size_t(whole.data() - text.data()) + 1);
            continue;
        }
        if (out.isNull())
            out.reserve(utf8.size());
        out.append(utf8.constData() + from, qsizetype(secretStart - from));
        out.append(marker);
        out.append(utf8.constData() + secretEnd, qsizetype(matchEnd - secretEnd));
        ++count;
        from = matchEnd;
        at = matchEnd > secretStart ? matchEnd : matchEnd + 1;
    }
    if (count == input.count)
        return input;
    out.append(utf8.constData() + from, qsizetype(text.size() - from));
    return {QString::fromUtf8(out), count, false};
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
        if (!(c.isUpper() || c.isDigit() || c == QLatin1Char(' ')))
            return std::nullopt;
        ++i;
    }
    if (i == at || !QStringView(text).mid(i).startsWith(kDashes))
        return std::nullopt;
    return text.mid(at, i - at);
}

// The body of a key whose END line is missing: base64 lines, headers, escaped line breaks.
qsizetype bodyEnd(const QString& text, qsizetype from) {
    qsizetype i = from;
    for (const qsizetype n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        const bool body = (c.unicode() < 128 && c.isLetterOrNumber()) ||
                          QStringView(u"+/=:,- \t\r\n\\").contains(c);
        if (!body)
            break;
    }
    return i;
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
    for (qsizetype at = text.indexOf(kBegin); at >= 0; at = text.indexOf(kBegin, at)) {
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
