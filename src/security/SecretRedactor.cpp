#include "security/SecretRedactor.h"

#include "core/Log.h"
#include "security/CredentialScanner.h"
#include "security/RedactionRewriter.h"
#include "security/UrlCredentials.h"

#include <QStringMatcher>
#include <QStringView>

#include <array>
#include <optional>

namespace {

// PEM labels of unencrypted private keys; the encrypted form and all other labels stay.
const std::array<QString, 3>& privateKeyLabels() {
    static const std::array<QString, 3> labels{QStringLiteral("PRIVATE KEY"),
                                               QStringLiteral("RSA PRIVATE KEY"),
                                               QStringLiteral("EC PRIVATE KEY")};
    return labels;
}

// Lone surrogates would make the engine's subject check fail (or, unchecked, read past a
// pair); they can only come from malformed input, so they become U+FFFD once, up front.
QString withValidSurrogates(const QString& text) {
    QString fixed;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            if (fixed.isEmpty())
                fixed = text;
            fixed[i] = QChar::ReplacementCharacter;
        }
    }
    return fixed.isEmpty() ? text : fixed;
}

QRegularExpression compiled(const QString& source, QRegularExpression::PatternOptions options) {
    QRegularExpression re(source, options);
    re.optimize();
    return re;
}

} // namespace

const QList<QRegularExpression>& SecretRedactor::secretPatterns() {
    static const QList<QRegularExpression> patterns = [] {
        const auto none = QRegularExpression::NoPatternOption;
        const auto caseless = QRegularExpression::CaseInsensitiveOption;
        return QList<QRegularExpression>{
            compiled(QStringLiteral(R"(sk-[A-Za-z0-9]{20,})"), none),
            compiled(QStringLiteral(R"(AIza[A-Za-z0-9\-_]{35})"), none),
            // A closing quote may follow the key word: JSON, quoted YAML keys, object literals.
            compiled(
                QStringLiteral(R"((api[_-]?key|apikey)["']?\s*[:=]\s*["'][a-zA-Z0-9_\-]{16,}["'])"),
                caseless),
            compiled(QStringLiteral(R"((secret|password|token)["']?\s*[:=]\s*["'][^"']{8,}["'])"),
                     caseless),
        };
    }();
    return patterns;
}

Redaction SecretRedactor::applyPattern(const QRegularExpression& pattern, Redaction input) {
    if (input.failed)
        return input;
    if (!pattern.isValid()) {
        qCWarning(lcRedactor).noquote().nospace()
            << "pattern does not compile: " << pattern.errorString();
        return {{}, input.count, true};
    }
    const QString& text = input.text;
    RedactionRewriter out(input);
    for (qsizetype offset = 0; offset <= text.size();) {
        const auto match = pattern.match(text, offset, QRegularExpression::NormalMatch,
                                         QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!match.isValid()) {
            // The engine gave up (match or JIT stack limit): no way to know what it missed.
            qCWarning(lcRedactor).noquote().nospace()
                << "pattern failed while matching; text withheld";
            return {{}, input.count, true};
        }
        if (!match.hasMatch())
            break;
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        out.replace(start, end, kKeptPrefix);
        offset = end > start ? end : end + 1;
    }
    return out.finish();
}

Redaction SecretRedactor::applyPrivateKeyBlocks(Redaction input) {
    if (input.failed)
        return input;
    static const QString begin = QStringLiteral("-----BEGIN ");
    static const QString dashes = QStringLiteral("-----");
    const QString& text = input.text;
    // Where the next END line of each label starts (at or after the last search), or none when
    // there is no further one: each label's END lines are searched once in all, so a text that
    // repeats the BEGIN line thousands of times stays linear.
    std::array<std::optional<qsizetype>, 3> nextEnd;
    std::array<qsizetype, 3> searchedFrom{-1, -1, -1};
    RedactionRewriter out(input);
    static const QStringMatcher beginMatcher(begin);
    for (qsizetype at = beginMatcher.indexIn(text); at >= 0; at = beginMatcher.indexIn(text, at)) {
        const qsizetype labelStart = at + begin.size();
        int label = -1;
        // Longest labels first is not needed: each is followed by the dashes, so only one fits.
        for (int i = 0; i < 3; ++i) {
            const QString& name = privateKeyLabels()[i];
            if (QStringView(text).mid(labelStart).startsWith(name) &&
                QStringView(text).mid(labelStart + name.size()).startsWith(dashes)) {
                label = i;
                break;
            }
        }
        if (label < 0) {
            at = labelStart;
            continue;
        }
        const QString& name = privateKeyLabels()[label];
        const qsizetype openEnd = labelStart + name.size() + dashes.size();
        const QString endLine = QStringLiteral("-----END ") + name + dashes;
        if (searchedFrom[label] < 0 || (nextEnd[label] && *nextEnd[label] < openEnd)) {
            const qsizetype found = text.indexOf(endLine, openEnd);
            nextEnd[label] = found >= 0 ? std::optional<qsizetype>(found) : std::nullopt;
            searchedFrom[label] = openEnd;
        }
        const qsizetype matchEnd = nextEnd[label] ? *nextEnd[label] + endLine.size() : openEnd;
        out.replace(at, matchEnd, kKeptPrefix);
        at = matchEnd;
    }
    return out.finish();
}

Redaction SecretRedactor::redactWithCount(const QString& text) {
    Redaction result = UrlCredentials::applyDatabaseUrls(
        applyPrivateKeyBlocks({withValidSurrogates(text), 0, false}));
    for (const auto& pattern : secretPatterns())
        result = applyPattern(pattern, std::move(result));
    result = CredentialScanner::apply(std::move(result));
    if (result.failed)
        result.count = 0;
    return result;
}
