#pragma once

#include "core/LocalDateTime.h"
#include "models/LoadedProject.h"
#include "models/ProjectContext.h"
#include "platform/BoxCache.h"
#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The linked-project records of one user, one per path, keyed by the stable path hash.
class ProjectContextService {
public:
    explicit ProjectContextService(Box box, const Clock& clock = SystemClock::instance());

    QCoro::Task<ProjectContext> link(QString projectPath, QString detectedStack,
                                     QStringList fileNames, bool atOnboarding = false);
    // Moves a record found under its legacy key to its stable key.
    std::optional<ProjectContext> get(const QString& projectPath) const;
    // Also accepts a legacy key (nothing is moved then).
    std::optional<ProjectContext> getByHash(const QString& hash) const;
    // Most recently analysed first; records of the wrong shape are skipped.
    QList<ProjectContext> all() const;
    QCoro::Task<ProjectContext> observe(FileTexts files, QString projectPath);
    // The record `observe` would store for these files, without storing anything (a record
    // still under its legacy key stays there).
    ProjectContext previewObserve(const FileTexts& files, const QString& projectPath) const;
    // Counts one more analysis of the record's project, now. Stored at once, so that it can join
    // a store transaction with other writes.
    ProjectContext recordAnalysis(const ProjectContext& context);

private:
    std::optional<ProjectContext> read(const Json& value) const;
    QList<ProjectContext> readAll() const;
    std::optional<ProjectContext> find(const QString& projectPath) const;
    ProjectContext observed(const std::optional<ProjectContext>& existing, const FileTexts& files,
                            const QString& projectPath) const;
    void store(const ProjectContext& context) const;
    // Rewrites a path's record from what is stored at that moment, in one store transaction:
    // concurrent analyses of one project (two windows, several vellaro-cli runs) lose nothing.
    // `change` gets the current record, or `fallback` when the stable key holds none.
    ProjectContext
    updateRecord(const QString& projectPath, std::optional<ProjectContext> fallback,
                 const std::function<ProjectContext(std::optional<ProjectContext>)>& change) const;

    Box m_box;
    const Clock& m_clock;
    // Decoded once per revision of the store.
    BoxCache<QList<ProjectContext>> m_all;
};
