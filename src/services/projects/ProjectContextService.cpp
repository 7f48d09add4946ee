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

std::optional<ProjectContext> ProjectContextService::read(const Json& value) const {
    if (!value.is_object())
        return std::nullopt;
    auto context = ProjectContext::fromMap(value, m_clock.now());
    if (!context)
        VLOG("projects") << "a stored project record has the wrong shape; skipped";
    return context;
}

void ProjectContextService::store(const ProjectContext& context) const {
    m_box.put(context.pathHash(), context.toMap());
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
    store(*context);
    if (legacy != context->pathHash())
        m_box.remove(legacy);
    VLOG("projects") << "moved a project record from its legacy key";
    return context;
}

std::optional<ProjectContext> ProjectContextService::getByHash(const QString& hash) const {
    if (const auto value = m_box.get(hash); value && value->is_object())
        return read(*value);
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
    std::stable_sort(records.begin(), records.end(),
                     [](const ProjectContext& a, const ProjectContext& b) {
                         return a.lastAnalyzedAt() > b.lastAnalyzedAt();
                     });
    return records;
}

QCoro::Task<ProjectContext> ProjectContextService::link(QString projectPath, QString detectedStack,
                                                        QStringList fileNames, bool atOnboarding) {
    const LocalDateTime now = m_clock.now();
    const auto existing = get(projectPath);
    // Linking by hand detects nothing: "Unknown" never replaces a stack the record knows.
    if (existing && detectedStack == QLatin1String("Unknown"))
        detectedStack = existing->detectedStack();
    const ProjectContext context =
        existing ? existing->copyWith(detectedStack, fileNames, std::nullopt,
                                      existing->linkedAtOnboarding() || atOnboarding)
                 : ProjectContext(projectPath, detectedStack, fileNames, now, now, 0, atOnboarding);
    store(context);
    co_return context;
}

QCoro::Task<ProjectContext> ProjectContextService::observe(FileTexts files, QString projectPath) {
    const LocalDateTime now = m_clock.now();
    const auto existing = get(projectPath);
    const QString stack = StackDetector::detect(files);
    QStringList names;
    for (const auto& entry : files)
        names << entry.first;
    const ProjectContext context =
        existing ? existing->copyWith(stack, names, now)
                 : ProjectContext(projectPath, stack, names, now, now, 0, false);
    store(context);
    co_return context;
}

QCoro::Task<ProjectContext> ProjectContextService::recordAnalysis(ProjectContext context) {
    const ProjectContext counted = context.copyWith(std::nullopt, std::nullopt, m_clock.now(),
                                                    std::nullopt, context.totalAnalysesCount() + 1);
    store(counted);
    co_return counted;
}
