/*
 * Scores a draft locally into passes, warnings and failures: word count, @file references against
 * the project's file list, presence of an action word, and whether the prompt mentions the audits
 * and recommended checks that were asked for. Only an unknown file reference produces a failure;
 * every other finding is a pass or a warning.
 */
#include "services/analysis/ResponseQualityService.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles)
        if (text.contains(QString::fromUtf8(n)))
            return true;
    return false;
}

bool matchesKnownFile(const QString& reference, const QSet<QString>& known) {
    // A reference matches a known path exactly or as its trailing part after normalization:
    // @utils.js matches src/utils.js but not src/myutils.js, because the suffix starts with a
    // slash.
    const QString ref = ResponseQualityService::normalizePath(reference);
    if (known.contains(ref))
        return true;
    const QString suffix = QLatin1Char('/') + ref;
    for (const QString& k : known)
        if (k.endsWith(suffix))
            return true;
    return false;
}

} // namespace

QString ResponseQualityService::normalizePath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1String("./")))
        p.remove(0, 2);
    return p.toLower();
}

ResponseQualityReport ResponseQualityService::evaluate(
    const std::optional<ProjectIntelligence>& intelligence, const QStringList& knownFiles,
    const AnalysisPreferences& preferences, const VellaroResponse& draft) {
    QStringList passes;
    QStringList warnings;
    QStringList failures;
    const QString prompt = draft.improvedPrompt().trimmed();
    const QString lower = prompt.toLower();

    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Splitting the trimmed text on whitespace counts the words; going over the limit is only a
    // warning.
    if (prompt.split(whitespace).size() > kMaxWords)
        warnings << QStringLiteral("Prompt is long; consider editing before pasting.");
    else
        passes << QStringLiteral("Prompt is short enough to paste quickly.");

    // A reference needs an extension, and backtracking leaves out a sentence's closing period, so
    // "@src/app.js." captures src/app.js, while @header without a dot is not a reference at all.
    static const QRegularExpression fileRef(QStringLiteral("@([A-Za-z0-9_\\-./]+\\.[A-Za-z0-9]+)"));
    QStringList references;
    for (auto it = fileRef.globalMatch(prompt); it.hasNext();) {
        const QString ref = it.next().captured(1).trimmed();
        if (!ref.isEmpty())
            references << ref;
    }
    if (!references.isEmpty()) {
        QSet<QString> known;
        for (const QString& f : knownFiles)
            known.insert(normalizePath(f));
        // Only the first unmatched reference is named in the failure.
        const auto unmatched =
            std::find_if(references.cbegin(), references.cend(),
                         [&known](const QString& r) { return !matchesKnownFile(r, known); });
        if (unmatched != references.cend())
            failures << QStringLiteral("Unknown file reference: @") + *unmatched +
                            QStringLiteral(".");
        else
            passes << QStringLiteral("All @file references match the selected project snapshot.");
    } else if (!knownFiles.isEmpty()) {
        warnings << QStringLiteral("Prompt does not reference a concrete project file.");
    } else {
        warnings << QStringLiteral("No project files were available for reference checking.");
    }

    // Matched as substrings of the lowercased prompt, so "additional" hits "add" while "made" does
    // not hit "make"; the Cyrillic entries match the same way.
    if (containsAny(lower,
                    {"add", "adjust", "change", "create", "fix", "implement", "make", "move",
                     "remove", "replace", "update", "verify", "\u0434\u043e\u0431\u0430\u0432",
                     "\u0438\u0437\u043c\u0435\u043d\u0438", "\u0438\u0441\u043f\u0440\u0430\u0432",
                     "\u0437\u0430\u043c\u0435\u043d\u0438",
                     "\u043f\u0440\u043e\u0432\u0435\u0440\u044c",
                     "\u0441\u0434\u0435\u043b\u0430\u0439", "\u0443\u0431\u0435\u0440\u0438"}))
        passes << QStringLiteral("Prompt contains a concrete implementation action.");
    else
        warnings << QStringLiteral("Prompt may be too broad; it needs a clearer action verb.");

    if (preferences.securityAudit() &&
        !containsAny(lower, {"security", "secret", "api key", "token", "unsafe"}))
        warnings << QStringLiteral(
            "Security audit is enabled, but the prompt does not mention safety checks.");

    // With any issues listed the bug audit counts as covered; the keyword check applies only when
    // the issues list is empty.
    if (preferences.bugAudit() && draft.issues().isEmpty() &&
        !containsAny(lower, {"bug", "regression", "responsive", "overflow", "check"}))
        warnings << QStringLiteral("Bug audit is enabled, but no bug/regression check is visible.");

    if (intelligence && !intelligence->recommendedChecks.isEmpty()) {
        // One recommended check appearing anywhere in the prompt, case-insensitively, is enough.
        const bool mentioned = std::any_of(
            intelligence->recommendedChecks.cbegin(), intelligence->recommendedChecks.cend(),
            [&lower](const QString& check) { return lower.contains(check.toLower()); });
        if (!mentioned)
            warnings << QStringLiteral("Prompt does not mention the recommended project checks.");
    }
    return ResponseQualityReport(passes, warnings, failures);
}
