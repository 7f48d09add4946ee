/*
 * Renders an analysis trace as short user-facing lines and converts it to and from a JSON object.
 * groundedSummary and readLine both branch on filesRead and screenshotSent. fromMap reads numbers
 * through intIn and keeps the struct's defaults where a key is missing.
 */
#include "models/AnalysisTrace.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// countedFiles(1) gives "1 file"; any other count, 0 included, takes the plural, as in "3 files".
QString countedFiles(int count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

// Out-of-range values are clamped rather than wrapped, so an integer 5000000000 becomes INT_MAX. A
// finite double is clamped and then truncated toward zero by the int conversion. Anything else
// gives 0.
int intIn(const Json& map, const char* key) {
    // Integral doubles (1.0) count too: other writers may not keep the integer type.
    if (const auto i = json::integer(map, key))
        return int(std::clamp<qint64>(*i, INT_MIN, INT_MAX));
    // std::isfinite keeps NaN out, because std::clamp cannot order NaN and int() cannot convert
    // it.
    if (const auto d = json::number(map, key); d && std::isfinite(*d))
        return int(std::clamp<double>(*d, INT_MIN, INT_MAX));
    return 0;
}

} // namespace

bool AnalysisTrace::wasVerified() const {
    return verificationStatus == QLatin1String("verified") ||
           verificationStatus == QLatin1String("corrected");
}

QString AnalysisTrace::groundedSummary() const {
    QStringList parts;
    // A count of zero or below falls through to the screen or request wording.
    if (filesRead >= 1)
        parts << QStringLiteral("Grounded in ") + countedFiles(filesRead) +
                     (deepRead ? QStringLiteral(" (Deep read)") : QString());
    else
        parts << (screenshotSent ? QStringLiteral("Grounded in your screen")
                                 : QStringLiteral("Grounded in your request"));
    if (wasVerified())
        parts << QStringLiteral("Verified");
    // Always listed, whatever redactedSecrets holds.
    parts << QStringLiteral("Secrets checked");
    // Each part gets the check mark before the parts are joined with the spaced middle dot.
    for (QString& p : parts)
        p.prepend(QStringLiteral("\u2713 "));
    return parts.join(QStringLiteral("   \u00b7   "));
}

QString AnalysisTrace::readLine() const {
    // Only a count of exactly zero takes this branch.
    if (filesRead == 0)
        return screenshotSent ? QStringLiteral("Read your current screen")
                              : QStringLiteral("Read your request");
    return QStringLiteral("Read ") + countedFiles(filesRead) + QStringLiteral(" from ") +
           (projectName.isEmpty() ? QStringLiteral("this project") : projectName) +
           (deepRead ? QStringLiteral(", chosen from the whole project") : QString());
}

Json AnalysisTrace::toMap() const {
    Json map = Json::object();
    map["projectName"] = json::toStd(projectName);
    map["projectPathHash"] = json::toStd(projectPathHash);
    map["modelLabel"] = json::toStd(modelLabel);
    map["filesRead"] = filesRead;
    map["filesSample"] = json::fromStringList(filesSample);
    map["redactedSecrets"] = redactedSecrets;
    map["historyEntriesUsed"] = historyEntriesUsed;
    map["preferences"] = preferences.toMap();
    map["recommendedChecks"] = json::fromStringList(recommendedChecks);
    map["freshnessRegenerated"] = freshnessRegenerated;
    map["qualityStatus"] = json::toStd(qualityStatus);
    map["verificationStatus"] = json::toStd(verificationStatus);
    map["generatedAt"] = json::toStd(generatedAt.toIsoString());
    if (deepRead) // written only when set, so the traces of quick reads keep their form
        map["deepRead"] = true;
    map["screenshotSent"] = screenshotSent;
    // A size of zero or below, including the -1 by -1 of a default QSize, is stored as 0.
    map["screenshotWidth"] = screenshotSize.width() > 0 ? screenshotSize.width() : 0;
    map["screenshotHeight"] = screenshotSize.height() > 0 ? screenshotSize.height() : 0;
    return map;
}

AnalysisTrace AnalysisTrace::fromMap(const Json& map, LocalDateTime now) {
    AnalysisTrace t;
    t.projectName = json::stringOr(map, "projectName");
    t.projectPathHash = json::stringOr(map, "projectPathHash");
    t.modelLabel = json::stringOr(map, "modelLabel", QStringLiteral("Unknown model"));
    t.filesRead = intIn(map, "filesRead");
    t.filesSample = json::stringList(map, "filesSample");
    t.redactedSecrets = intIn(map, "redactedSecrets");
    t.historyEntriesUsed = intIn(map, "historyEntriesUsed");
    const Json* prefs = json::object(map, "preferences");
    // When there is no preferences object, an empty one is passed, so every preference takes its
    // fromMap default.
    t.preferences = AnalysisPreferences::fromMap(prefs ? *prefs : Json::object());
    t.recommendedChecks = json::stringList(map, "recommendedChecks");
    t.freshnessRegenerated = json::boolOr(map, "freshnessRegenerated", false);
    t.qualityStatus = json::stringOr(map, "qualityStatus", QStringLiteral("unknown"));
    t.verificationStatus = json::stringOr(map, "verificationStatus", QStringLiteral("unknown"));
    const auto at = LocalDateTime::parse(json::stringOr(map, "generatedAt"));
    t.generatedAt = at.value_or(now);
    t.deepRead = json::boolOr(map, "deepRead", false);
    t.screenshotSent = json::boolOr(map, "screenshotSent", false);
    // The size is read back only when a screenshot was sent; otherwise it stays a default QSize,
    // even though toMap wrote 0 by 0.
    if (t.screenshotSent)
        t.screenshotSize = QSize(intIn(map, "screenshotWidth"), intIn(map, "screenshotHeight"));
    return t;
}
