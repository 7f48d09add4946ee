#include "security/UrlCredentials.h"

#include "security/RedactionRewriter.h"
#include "security/SchemeSeparator.h"
#include "security/SecretRedactor.h"
#include "security/SecretShapes.h"

#include <algorithm>
#include <array>

using namespace textScan;

Redaction UrlCredentials::applyDatabaseUrls(Redaction input) {
    if (input.failed)
        return input;
    // Scanned by hand from each "://": the scheme is the one of the four (with an optional
    // "+srv") that ends there, so each "://" has one candidate start. The user and password
    // runs are maximal runs of a class that excludes their terminator. The password run may
    // span later URLs, so its end is remembered: a text repeating "mysql://a:" without "@"
    // stays linear.
    static const std::array<QLatin1String, 4> schemes{
        QLatin1String("postgresql"), QLatin1String("postgres"), QLatin1String("mysql"),
        QLatin1String("mongodb")};
    const QString& text = input.text;
    const QStringView view(text);
    const qsizetype n = text.size();
    qsizetype runStart = -1; // the password run [runStart, runEnd) last scanned
    qsizetype runEnd = -1;
    qsizetype from = 0; // where the last match ended
    RedactionRewriter out(input);
    for (qsizetype p = indexOfSchemeSeparator(view); p >= 0;
         p = indexOfSchemeSeparator(view, p + 1)) {
        // Each scheme (and "+srv") ends in one of these letters: most "://" end no scheme.
        if (p == 0 || !QStringView(u"lsbv").contains(text.at(p - 1)))
            continue;
        const qsizetype schemeEnd =
            p >= 4 && view.mid(p - 4, 4) == QLatin1String("+srv") ? p - 4 : p;
        qsizetype start = -1;
        for (const QLatin1String& scheme : schemes)
            if (schemeEnd - scheme.size() >= from && view.mid(0, schemeEnd).endsWith(scheme)) {
                start = schemeEnd - scheme.size();
                break;
            }
        if (start < 0)
            continue;
        qsizetype j = p + 3;
        const qsizetype userStart = j;
        while (j < n && text.at(j) != QLatin1Char(':') && !isSpace(text.at(j)))
            ++j;
        if (j == userStart || j >= n || text.at(j) != QLatin1Char(':'))
            continue;
        const qsizetype passStart = j + 1;
        if (!(runStart >= 0 && passStart >= runStart && passStart <= runEnd)) {
            qsizetype k = passStart;
            while (k < n && text.at(k) != QLatin1Char('@') && !isSpace(text.at(k)))
                ++k;
            runStart = passStart;
            runEnd = k;
        }
        if (runEnd == passStart || runEnd >= n || text.at(runEnd) != QLatin1Char('@'))
            continue;
        const qsizetype end = runEnd + 1;
        out.replace(start, end, SecretRedactor::kKeptPrefix);
        from = end;
        p = end - 1;
    }
    return out.finish();
}

namespace {

bool isSchemeChar(QChar c) {
    return isAlnum(c) || c == u'+' || c == u'.' || c == u'-';
}

// The stand-ins that documentation writes for a user and a password: user:pass@host,
// user:***@host. A stand-in password after a real user name (admin:password@) is a password.
bool isPlaceholderPair(QStringView user, QStringView password) {
    static const std::array<QLatin1String, 6> users{
        QLatin1String("user"),  QLatin1String("username"), QLatin1String("usr"),
        QLatin1String("login"), QLatin1String("name"),     QLatin1String("me")};
    static const std::array<QLatin1String, 6> passwords{
        QLatin1String("pass"), QLatin1String("password"), QLatin1String("passwd"),
        QLatin1String("pwd"),  QLatin1String("secret"),   QLatin1String("changeme")};
    if (std::all_of(password.begin(), password.end(),
                    [](QChar c) { return c == u'*' || c == u'x' || c == u'X' || c == u'.'; }))
        return true;
    const auto among = [](QStringView word, const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](QLatin1String w) {
            return word.compare(w, Qt::CaseInsensitive) == 0;
        });
    };
    return among(user, users) && among(password, passwords);
}

} // namespace

std::optional<Found> UrlCredentials::passwordAt(QStringView text, qsizetype at) {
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
    if (colon >= text.size() || text.at(colon) != u':')
        return std::nullopt;
    const qsizetype password = runLength(text, colon + 1, [](QChar c) {
        return !isSpace(c) && c != u'@' && c != u'/' && !isQuote(c);
    });
    const qsizetype end = colon + 1 + password;
    if (password == 0 || end >= text.size() || text.at(end) != u'@' ||
        SecretShapes::startsPlaceholder(text.at(colon + 1)) ||
        isPlaceholderPair(text.mid(userStart, user), text.mid(colon + 1, password)))
        return std::nullopt;
    return Found{colon + 1, end, end + 1};
}

std::optional<Found> UrlCredentials::parameterAt(QStringView text, qsizetype at) {
    static const std::array<QLatin1String, 4> names{
        QLatin1String("pwd"), QLatin1String("accountkey"), QLatin1String("sharedaccesskey"),
        QLatin1String("sig")};
    const qsizetype nameEnd = at + runLength(text, at, isWordChar);
    if (nameEnd >= text.size() || text.at(nameEnd) != u'=')
        return std::nullopt;
    const QStringView name = text.mid(at, nameEnd - at);
    if (!SecretShapes::endsInSecretWord(name) &&
        std::none_of(names.begin(), names.end(), [&](QLatin1String n) {
            return name.size() == n.size() && wordAt(name, 0, n);
        }))
        return std::nullopt;
    const qsizetype valueStart = nameEnd + 1;
    const qsizetype length = runLength(text, valueStart, [](QChar c) {
        return !isSpace(c) && !isQuote(c) && !QStringView(u"&;#<>()`").contains(c);
    });
    const QStringView value = text.mid(valueStart, length);
    if (length < 4 || SecretShapes::isPlaceholder(value))
        return std::nullopt;
    return Found{valueStart, valueStart + length, valueStart + length};
}
