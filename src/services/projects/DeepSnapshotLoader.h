#pragma once

#include "models/LoadedProject.h"
#include "platform/FileSystem.h"
#include "services/projects/Bm25Ranker.h"
#include "services/projects/ProjectIndex.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

// What DeepSnapshotLoader::select adds to plain reading in rank order.
struct SnapshotSelection {
    bool manifests = true; // the project's manifests first in the budget, last in order
    bool excerpts = true;  // relevant files too large to send whole send a region
};

// The snapshot of a deep read: every file of the project is a candidate, ranked against the
// request by Bm25Ranker over a ProjectIndex; the project's manifests always come along; the same
// limits as the quick snapshot bound what is sent, and a relevant file too large to send whole
// sends its best-matching lines instead. Redacted like every snapshot.
class DeepSnapshotLoader {
public:
    static constexpr int kMaxFiles = 32;
    static constexpr qint64 kMaxFileBytes = 120000;
    static constexpr int kMaxTotalChars = 430000;
    static constexpr int kMaxReads = 96;
    static constexpr int kMaxManifests = 4;
    static constexpr int kMinExcerptChars = 1500;
    static constexpr int kMaxExcerptChars = 16000;
    // A relevant text longer than this sends its best region, so that one long file does not
    // crowd out the others (the snapshot otherwise often ends at 20 files).
    static constexpr int kMaxWholeChars = 40000;
    // Refreshes one preparation may take to read a large tree's text.
    static constexpr int kMaxPreparePasses = 4;

    struct Result {
        LoadedProject project;
        std::shared_ptr<const ProjectIndex> index; // keep it for the next load of this project
    };

    // Refreshes the index and builds the snapshot on a worker thread; resumes on the caller's.
    static QCoro::Task<Result> load(QString projectPath, QString query,
                                    std::shared_ptr<const FileSystem> fileSystem = nullptr,
                                    std::shared_ptr<const ProjectIndex> previous = nullptr);
    // Only the index, on a worker thread, refreshed until its text is read: done ahead, it makes
    // the next load quick.
    static QCoro::Task<std::shared_ptr<const ProjectIndex>>
    prepare(QString projectPath, std::shared_ptr<const FileSystem> fileSystem = nullptr,
            std::shared_ptr<const ProjectIndex> previous = nullptr);

    // The same work on the calling thread.
    static Result loadNow(const QString& projectPath, const QString& query, const FileSystem& fs,
                          const std::shared_ptr<const ProjectIndex>& previous = nullptr);
    static LoadedProject snapshotOf(const ProjectIndex& index, const QString& query,
                                    const FileSystem& fs);

    // Reads ranked files, best first, into the texts of a snapshot within the limits.
    static FileTexts select(const ProjectIndex& index,
                            const std::vector<Bm25Ranker::Ranked>& ranked,
                            const QStringList& queryTerms, const FileSystem& fs,
                            SnapshotSelection selection = {});

    // True for a manifest at the project root: package.json, pyproject.toml, go.mod and the like.
    static bool isManifest(const QString& relativePath);
};
