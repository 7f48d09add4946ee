/*
 * Dispatches by effort. A deep effort awaits DeepSnapshotLoader with the previous index. Otherwise
 * FileService's quick snapshot is wrapped in a Result that hands `previous` back unchanged.
 */
#include "services/projects/ProjectSnapshotLoader.h"

#include "services/projects/FileService.h"

QCoro::Task<DeepSnapshotLoader::Result>
ProjectSnapshotLoader::load(QString projectPath, QString query, ModelEffort effort,
                            std::shared_ptr<const FileSystem> fs,
                            std::shared_ptr<const ProjectIndex> previous) {
    if (readsDeeply(effort)) {
        DeepSnapshotLoader::Result deep =
            co_await DeepSnapshotLoader::load(projectPath, query, fs, previous);
        co_return deep;
    }
    LoadedProject quick = co_await FileService::loadProjectSnapshot(projectPath, query, fs);
    co_return DeepSnapshotLoader::Result{std::move(quick), std::move(previous)};
}
