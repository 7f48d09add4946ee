#pragma once

#include "models/LoadedProject.h"
#include "platform/FileSystem.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// Turns a project directory, or files attached by hand, into a bounded, redacted snapshot.
// Stateless; whatever cannot be read is left out, and nothing here ever fails.
class FileService {
public:
    static constexpr int kMaxDepth = 5;
    static constexpr int kCandidateSoftCap = 220;
    static constexpr int kCandidatesRead = 64;
    static constexpr int kMaxFiles = 32;
    static constexpr qint64 kMaxFileBytes = 120000;
    static constexpr int kMaxTotalChars = 430000;
    static constexpr int kBinarySample = 4000;

    // Walks and reads on a worker thread (a pure function of its inputs) and resumes on the
    // caller's thread with the result.
    static QCoro::Task<LoadedProject>
    loadProjectSnapshot(QString projectPath, QString query,
                        std::shared_ptr<const FileSystem> fileSystem = nullptr);
    // The same work on the calling thread.
    static LoadedProject loadProjectSnapshotNow(const QString& projectPath, const QString& query,
                                                const FileSystem& fileSystem);
    static LoadedProject buildFromRaw(const FileTexts& rawFiles);

    // Exposed for the tests of the ranking rules.
    static int score(const QString& relativePath, const QString& query);
    static bool skipDir(const QString& name);
    static bool looksBinary(const QString& text);
    static bool hasAcceptedSuffix(const QString& name);
    static QString baseName(const QString& path);

private:
    struct CandidateFile {
        QString path;
        QString relativePath;
        int score = 0;
    };
    // A sub-directory that cannot be listed is left out, with one log line naming it; false
    // only when the directory itself cannot be listed.
    static bool walkProject(const FileSystem& fs, const QString& directory, const QString& root,
                            QList<CandidateFile>& candidates, const QStringList& queryTokens,
                            int depth);
    static QStringList queryTokens(const QString& query);
    static int scoreWithTokens(const QString& relativePath, const QStringList& tokens);
};
