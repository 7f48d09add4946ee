/*
 * Implements a linked project's record: construction, derived names and hashes, copies with some
 * fields replaced, and a JSON round trip whose reader checks every key's type before building
 * anything. Dates go to JSON as ISO text and come back through LocalDateTime::parse. A
 * caller-supplied now stands in for any date that is missing or unreadable.
 */
#include "models/ProjectContext.h"

#include "models/ProjectKey.h"

#include <utility>

ProjectContext::ProjectContext(QString projectPath, QString detectedStack, QStringList fileNames,
                               LocalDateTime firstSeenAt, LocalDateTime lastAnalyzedAt,
                               int totalAnalysesCount, bool linkedAtOnboarding)
    : m_projectPath(std::move(projectPath))
    , m_detectedStack(std::move(detectedStack))
    , m_fileNames(std::move(fileNames))
    , m_firstSeenAt(firstSeenAt)
    , m_lastAnalyzedAt(lastAnalyzedAt)
    , m_totalAnalysesCount(totalAnalysesCount)
    , m_linkedAtOnboarding(linkedAtOnboarding) {}

QString ProjectContext::stablePathHash(const QString& path) {
    return projectKey::stablePathHash(path);
}

QString ProjectContext::pathHash() const {
    return stablePathHash(m_projectPath);
}

// Example: "C:\work\app\" becomes "C:/work/app/", loses its last slash and yields "app". A path
// with no slash comes back whole, since lastIndexOf gives -1 and mid starts at 0.
QString ProjectContext::displayNameOf(const QString& path) {
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only one slash is chopped, so "a//" yields an empty name.
    if (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ProjectContext::displayName() const {
    return displayNameOf(m_projectPath);
}

// The path and first-seen date are always carried over; each other field is replaced only when its
// optional holds a value.
ProjectContext ProjectContext::copyWith(std::optional<QString> detectedStack,
                                        std::optional<QStringList> fileNames,
                                        std::optional<LocalDateTime> lastAnalyzedAt,
                                        std::optional<bool> linkedAtOnboarding,
                                        std::optional<int> totalAnalysesCount) const {
    // The constructor takes the count before the onboarding flag, the reverse of copyWith's
    // parameter order, so these two arguments are placed here in the constructor's order.
    return ProjectContext(m_projectPath, detectedStack.value_or(m_detectedStack),
                          fileNames.value_or(m_fileNames), m_firstSeenAt,
                          lastAnalyzedAt.value_or(m_lastAnalyzedAt),
                          totalAnalysesCount.value_or(m_totalAnalysesCount),
                          linkedAtOnboarding.value_or(m_linkedAtOnboarding));
}

Json ProjectContext::toMap() const {
    Json map = Json::object();
    map["projectPath"] = json::toStd(m_projectPath);
    map["detectedStack"] = json::toStd(m_detectedStack);
    map["fileNames"] = json::fromStringList(m_fileNames);
    map["firstSeenAt"] = json::toStd(m_firstSeenAt.toIsoString());
    map["lastAnalyzedAt"] = json::toStd(m_lastAnalyzedAt.toIsoString());
    map["totalAnalysesCount"] = m_totalAnalysesCount;
    map["linkedAtOnboarding"] = m_linkedAtOnboarding;
    return map;
}

namespace {

// A present key must hold the expected kind of value; a missing one is fine.
bool typedOrMissing(const Json& map, const char* key, bool (Json::*is)() const noexcept) {
    const auto it = map.find(key);
    return it == map.end() || ((*it).*is)();
}

// Falls back to now both when json::string gives nothing and when the text does not parse.
LocalDateTime dateOr(const Json& map, const char* key, LocalDateTime now) {
    const auto text = json::string(map, key);
    if (!text)
        return now;
    return LocalDateTime::parse(*text).value_or(now);
}

} // namespace

std::optional<ProjectContext> ProjectContext::fromMap(const Json& map, LocalDateTime now) {
    if (!map.is_object())
        return std::nullopt;
    // A key holding the wrong JSON type rejects the whole record. For example,
    // "totalAnalysesCount": "3" or 3.5 gives no context rather than a guessed number.
    const bool shaped = typedOrMissing(map, "projectPath", &Json::is_string) &&
                        typedOrMissing(map, "detectedStack", &Json::is_string) &&
                        typedOrMissing(map, "fileNames", &Json::is_array) &&
                        typedOrMissing(map, "firstSeenAt", &Json::is_string) &&
                        typedOrMissing(map, "lastAnalyzedAt", &Json::is_string) &&
                        typedOrMissing(map, "totalAnalysesCount", &Json::is_number_integer) &&
                        typedOrMissing(map, "linkedAtOnboarding", &Json::is_boolean);
    if (!shaped)
        return std::nullopt;
    // The array check above does not look inside the array, so each file name is checked here; one
    // non-string element rejects the record.
    if (const Json* names = json::array(map, "fileNames")) {
        for (const auto& name : *names) {
            if (!name.is_string())
                return std::nullopt;
        }
    }
    // Defaults: detected stack "Unknown", count 0, not linked at onboarding, and both dates set to
    // now.
    return ProjectContext(json::stringOr(map, "projectPath"),
                          json::stringOr(map, "detectedStack", QStringLiteral("Unknown")),
                          json::stringList(map, "fileNames"), dateOr(map, "firstSeenAt", now),
                          dateOr(map, "lastAnalyzedAt", now),
                          int(json::intOr(map, "totalAnalysesCount", 0)),
                          json::boolOr(map, "linkedAtOnboarding", false));
}
