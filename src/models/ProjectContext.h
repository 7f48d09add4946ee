/*
 * Declares a linked project's record. Its seven values are fixed at construction, read through
 * accessors, changed only by making a copy with copyWith, and stored as JSON through toMap and
 * fromMap.
 */
#pragma once

#include "core/Json.h"
#include "core/LocalDateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

// A linked project's record, stored under the stable hash of its path.
class ProjectContext {
public:
    // Takes the values as given: nothing is checked or normalised, so the path is kept exactly as
    // passed.
    ProjectContext(QString projectPath, QString detectedStack, QStringList fileNames,
                   LocalDateTime firstSeenAt, LocalDateTime lastAnalyzedAt, int totalAnalysesCount,
                   bool linkedAtOnboarding);

    const QString& projectPath() const { return m_projectPath; }
    const QString& detectedStack() const { return m_detectedStack; }
    const QStringList& fileNames() const { return m_fileNames; }
    LocalDateTime firstSeenAt() const { return m_firstSeenAt; }
    LocalDateTime lastAnalyzedAt() const { return m_lastAnalyzedAt; }
    int totalAnalysesCount() const { return m_totalAnalysesCount; }
    bool linkedAtOnboarding() const { return m_linkedAtOnboarding; }

    QString pathHash() const;
    QString displayName() const;
    static QString stablePathHash(const QString& path);
    // The last path segment, "\" read as "/", one trailing "/" ignored.
    static QString displayNameOf(const QString& path);

    // Every argument defaults to empty, meaning keep the current value; the path and first-seen
    // date cannot be changed this way.
    ProjectContext copyWith(std::optional<QString> detectedStack = {},
                            std::optional<QStringList> fileNames = {},
                            std::optional<LocalDateTime> lastAnalyzedAt = {},
                            std::optional<bool> linkedAtOnboarding = {},
                            std::optional<int> totalAnalysesCount = {}) const;

    // Writes every field, so fromMap can read back what this writes; dates go out as ISO text.
    Json toMap() const;
    // Missing keys take their defaults (dates: `now`); a value of the wrong type gives none.
    static std::optional<ProjectContext> fromMap(const Json& map,
                                                 LocalDateTime now = LocalDateTime::now());

    // Compares all seven members, both dates included, so two records that differ only in
    // lastAnalyzedAt are unequal.
    bool operator==(const ProjectContext&) const = default;

private:
    QString m_projectPath;
    QString m_detectedStack;
    QStringList m_fileNames;
    LocalDateTime m_firstSeenAt;
    LocalDateTime m_lastAnalyzedAt;
    int m_totalAnalysesCount = 0;
    bool m_linkedAtOnboarding = false;
};
