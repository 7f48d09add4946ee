/*
 * Keeps project records in a Box store as JSON objects under the stable hash of each project path,
 * while still finding records under their legacy key: get and the updates move such a record, find
 * and getByHash only read it. Writes that depend on what is stored, namely link, observe and
 * recordAnalysis, go through updateRecord, which re-reads and rewrites the record inside one store
 * update, so concurrent runs keep each other's counts. Objects that fail to decode are logged and
 * skipped, and all caches its decoded, sorted list in m_all.
 */
#include "services/projects/ProjectContextService.h"

#include "core/Log.h"
#include "models/ProjectKey.h"
#include "services/projects/StackDetector.h"

#include <QHash>

#include <algorithm>
#include <utility>

ProjectContextService::ProjectContextService(Box box, const Clock& clock)
    : m_box(std::move(box))
    , m_clock(clock) {}

// A value that is not an object is refused silently; an object of the wrong shape also logs a
// warning.
std::optional<ProjectContext> ProjectContextService::read(const Json& value) const {
    if (!value.is_object())
        return std::nullopt;
    auto context = ProjectContext::fromMap(value, m_clock.now());
    if (!context)
        qCWarning(lcProjects).noquote().nospace()
            << "a stored project record has the wrong shape; skipped";
    return context;
}

void ProjectContextService::store(const ProjectContext& context) const {
    m_box.put(context.pathHash(), context.toMap());
}

// Reads the stable key, then the legacy key, writing nothing; previewObserve relies on this to
// store nothing.
std::optional<ProjectContext> ProjectContextService::find(const QString& projectPath) const {
    // A stable key holding a non-object falls through to the legacy key.
    if (const auto value = m_box.get(ProjectContext::stablePathHash(projectPath));
        value && value->is_object())
        return read(*value);
    const auto value = m_box.get(projectKey::legacyKey(projectPath));
    if (!value || !value->is_object())
        return std::nullopt;
    return read(*value);
}

std::optional<ProjectContext> ProjectContextService::get(const QString& projectPath) const {
    if (const auto value = m_box.get(ProjectContext::stablePathHash(projectPath));
        value && value->is_object())
        return read(*value);
    const QString legacy = projectKey::legacyKey(projectPath);
    const auto value = m_box.get(legacy);
    if (!value || !value->is_object())
        return std::nullopt;
    auto context = read(*value);
    if (!context)
        return std::nullopt;
    // The record is written under its stable hash first; the legacy key is removed only when it
    // differs, as removing an equal key would delete the record just written.
    store(*context);
    if (legacy != context->pathHash())
        m_box.remove(legacy);
    qCDebug(lcProjects).noquote().nospace() << "moved a project record from its legacy key";
    return context;
}

std::optional<ProjectContext> ProjectContextService::getByHash(const QString& hash) const {
    if (const auto value = m_box.get(hash); value && value->is_object())
        return read(*value);
    // Fallback for a legacy key: decodes every stored value until a record's path gives that key,
    // so the cost grows with the store.
    for (const Json& value : m_box.values()) {
        if (!value.is_object())
            continue;
        const auto context = read(value);
        if (context && projectKey::legacyKey(context->projectPath()) == hash)
            return context;
    }
    return std::nullopt;
}

QList<ProjectContext> ProjectContextService::all() const {
    return m_all.get(m_box, [this] { return readAll(); });
}

// Two records with one path, say under a stable and a legacy key, become one: the later value from
// values() replaces the earlier in its first slot.
QList<ProjectContext> ProjectContextService::readAll() const {
    QList<ProjectContext> records;
    QHash<QString, qsizetype> indexByPath;
    for (const Json& value : m_box.values()) {
        auto context = read(value);
        if (!context)
            continue;
        const auto it = indexByPath.constFind(context->projectPath());
        if (it != indexByPath.constEnd()) {
            records[*it] = std::move(*context);
        } else {
            indexByPath.insert(context->projectPath(), records.size());
            records.append(std::move(*context));
        }
    }
    // The stable sort keeps store order among records analysed at the same moment.
    std::stable_sort(records.begin(), records.end(),
                     [](const ProjectContext& a, const ProjectContext& b) {
                         return a.lastAnalyzedAt() > b.lastAnalyzedAt();
                     });
    return records;
}

QCoro::Task<ProjectContext> ProjectContextService::link(QString projectPath, QString detectedStack,
                                                        QStringList fileNames, bool atOnboarding) {
    const LocalDateTime now = m_clock.now();
    // get moves a legacy record first, so the update below finds it under the stable key.
    const auto existing = get(projectPath);
    // Built from the stored record, so a count made meanwhile by another run stays. Linking by
    // hand detects nothing: "Unknown" never replaces a stack the record knows.
    co_return updateRecord(projectPath, existing, [&](std::optional<ProjectContext> current) {
        // E.g. a stored "Qt" and a detected "Unknown" keep "Qt"; a new record stores "Unknown" as
        // given.
        const QString stack = current && detectedStack == QLatin1String("Unknown")
                                  ? current->detectedStack()
                                  : detectedStack;
        // The onboarding flag only turns on: once set, relinking never clears it.
        return current ? current->copyWith(stack, fileNames, std::nullopt,
                                           current->linkedAtOnboarding() || atOnboarding)
                       : ProjectContext(projectPath, stack, fileNames, now, now, 0, atOnboarding);
    });
}

ProjectContext ProjectContextService::updateRecord(
    const QString& projectPath, std::optional<ProjectContext> fallback,
    const std::function<ProjectContext(std::optional<ProjectContext>)>& change) const {
    std::optional<ProjectContext> result;
    // result is read after update returns, so update must have called the callback by then.
    m_box.update(ProjectContext::stablePathHash(projectPath),
                 [&](const std::optional<Json>& current) {
                     std::optional<ProjectContext> record =
                         current && current->is_object() ? read(*current) : std::nullopt;
                     // The stored record wins; fallback is used when the stable key is empty, not
                     // an object, or of the wrong shape.
                     result = change(record ? record : fallback);
                     return result->toMap();
                 });
    return *result;
}

// Names follow the order of files; an existing record keeps its count and flags, while a new one
// starts at count 0 and not linked at onboarding.
ProjectContext ProjectContextService::observed(const std::optional<ProjectContext>& existing,
                                               const FileTexts& files,
                                               const QString& projectPath) const {
    const LocalDateTime now = m_clock.now();
    const QString stack = StackDetector::detect(files);
    QStringList names;
    for (const auto& entry : files)
        names << entry.first;
    return existing ? existing->copyWith(stack, names, now)
                    : ProjectContext(projectPath, stack, names, now, now, 0, false);
}

QCoro::Task<ProjectContext> ProjectContextService::observe(FileTexts files, QString projectPath) {
    // The count is the stored one: another run may have counted since the record was read.
    const auto existing = get(projectPath);
    co_return updateRecord(projectPath, existing,
                           [&](const std::optional<ProjectContext>& current) {
                               return observed(current, files, projectPath);
                           });
}

ProjectContext ProjectContextService::previewObserve(const FileTexts& files,
                                                     const QString& projectPath) const {
    // find rather than get, so a legacy record stays where it is.
    return observed(find(projectPath), files, projectPath);
}

ProjectContext ProjectContextService::recordAnalysis(const ProjectContext& context) {
    // One more than the stored count, read and written in one transaction: counting from the
    // record passed in would lose the analyses that finished meanwhile.
    const LocalDateTime now = m_clock.now();
    // E.g. a stored count of 4 becomes 5 whatever the count in context; with nothing stored,
    // context's own count plus one is written.
    return updateRecord(context.projectPath(), context, [&](std::optional<ProjectContext> current) {
        // Never empty: the record passed in stands in for one that is not
        // stored.
        const ProjectContext stored = current.value_or(context);
        return stored.copyWith(std::nullopt, std::nullopt, now, std::nullopt,
                               stored.totalAnalysesCount() + 1);
    });
}
