#pragma once

#include "models/AnalysisPreferences.h"
#include "services/projects/DeepSnapshotLoader.h"

#include <QCoroTask>

#include <memory>

// Chooses how a project is read by the request's effort: Fast and Balanced take the quick,
// bounded snapshot of FileService; Deep reads the whole project through DeepSnapshotLoader.
class ProjectSnapshotLoader {
public:
    static bool readsDeeply(ModelEffort effort) { return effort == ModelEffort::deep; }

    // `previous` is the index of an earlier deep read of the same project, if any; the result
    // carries the refreshed one (none for a quick snapshot).
    static QCoro::Task<DeepSnapshotLoader::Result>
    load(QString projectPath, QString query, ModelEffort effort,
         std::shared_ptr<const FileSystem> fileSystem,
         std::shared_ptr<const ProjectIndex> previous = nullptr);
};
