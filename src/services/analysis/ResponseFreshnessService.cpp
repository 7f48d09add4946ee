/*
 * Flags a draft whose improved prompt nearly matches an earlier answer in the history while the
 * current request differs from the one that produced it. Texts are normalized, cut into lowercase
 * tokens of three or more characters, and compared by the share of tokens they have in common.
 */
#include "services/analysis/ResponseFreshnessService.h"

#include <QRegularExpression>

QString ResponseFreshnessService::normalize(const QString& text) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    static const QRegularExpression other(QStringLiteral("[^\\p{L}\\p{N}@/._ \\-]+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString out = text.toLower();
    out.replace(whitespace, QStringLiteral(" "));
    out.remove(other);
    return out.trimmed();
}

QSet<QString> ResponseFreshnessService::tokens(const QString& text) {
    // Only Latin a-z and Cyrillic а-я count as letters here; ё and accented letters separate.
    static const QRegularExpression separators(QStringLiteral("[^a-z\u0430-\u044f0-9@/._\\-]+"));
    QSet<QString> out;
    // Example: "fix the header layout" gives {fix, the, header, layout}; two-letter words such as
    // "in" or "ok" are dropped.
    for (const QString& piece : text.toLower().split(separators, Qt::SkipEmptyParts))
        if (piece.size() >= 3)
            out.insert(piece);
    return out;
}

double ResponseFreshnessService::similarity(const QString& a, const QString& b) {
    if (a == b)
        return 1.0;
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    const QSet<QString> ta = tokens(a);
    const QSet<QString> tb = tokens(b);
    if (ta.isEmpty() || tb.isEmpty())
        return 0.0;
    const qsizetype common = QSet<QString>(ta).intersect(tb).size();
    const qsizetype all = QSet<QString>(ta).unite(tb).size();
    // Common tokens over all distinct tokens: {fix, header, layout} against {fix, header, color}
    // gives 2 / 4 = 0.5.
    return double(common) / double(all);
}

bool ResponseFreshnessService::looksStale(const QList<PromptHistoryEntry>& history,
                                          const VellaroResponse& draft, const QString& userPrompt) {
    const QString d = normalize(draft.improvedPrompt());
    const QString u = normalize(userPrompt);
    // Short drafts and empty requests are never called stale, so a brief answer can repeat freely.
    if (d.size() < kMinLength || u.isEmpty())
        return false;
    for (const PromptHistoryEntry& entry : history) {
        if (similarity(d, normalize(entry.improvedPrompt)) >= kSameAnswer &&
            similarity(u, normalize(entry.roughPrompt)) < kSameRequest)
            return true;
    }
    return false;
}
