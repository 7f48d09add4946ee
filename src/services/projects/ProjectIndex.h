#pragma once

#include "platform/FileSystem.h"
#include "services/projects/ChangeHistory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class ImportGraph;

// One term of one file: how often it occurs in the file's path and in its text.
struct TermPosting {
    std::uint32_t term = 0;
    std::uint16_t pathCount = 0;
    std::uint16_t textCount = 0;
};

// What the index knows of one file. Shared, unchanged, between refreshes while the file's size
// and modification time stay the same.
struct IndexedFile {
    QString relativePath;
    FileSystem::FileStamp stamp;
    std::vector<TermPosting> postings; // sorted by term
    int pathLength = 0;                // terms in the path
    int textLength = 0;                // terms in the text
    int pathPrior = 0;                 // the quick snapshot's path score without a request
    QString twinName;                  // the name it shares with its tests, Bm25Ranker::twinName
    QStringList importKeys;
    bool contentRead = false;  // false: too large, unreadable, binary, or past the time budget
    bool contentTried = false; // false only when the time budget ran out before it

    const TermPosting* posting(std::uint32_t term) const;
};

// Time allowed to one refresh of a ProjectIndex.
struct IndexBudget {
    int walkMs = 2500;    // listing and stat-ing
    int contentMs = 4000; // reading and tokenising changed files
};

// Every file of an accepted kind in a project, with its terms and imports: a value, built by
// `refresh` from the disk and the previous value, never changed afterwards.
class ProjectIndex {
public:
    ProjectIndex(); // empty
    static constexpr int kMaxDepth = 12;
    static constexpr int kMaxEntries = 200000;
    static constexpr qint64 kMaxIndexedBytes = 2 * 1024 * 1024;
    static constexpr int kMaxTermsPerFile = 8192;

    // Walks `root` (skipped folders and .gitignore rules honoured) and indexes what changed since
    // `previous`; files whose size and modification time are unchanged are taken over as they are.
    static std::shared_ptr<const ProjectIndex>
    refresh(const QString& root, const FileSystem& fs,
            const std::shared_ptr<const ProjectIndex>& previous = nullptr, IndexBudget budget = {});

    // True for the kinds of file the deep read looks at, by name.
    static bool acceptsFile(const QString& name);

    const QString& root() const { return m_root; }
    const std::vector<std::shared_ptr<const IndexedFile>>& files() const { return m_files; }
    QString absolutePath(const IndexedFile& file) const;
    // Where the files' imports lead; indexes match files().
    const ImportGraph& imports() const { return *m_imports; }
    // The project's recent commits, read again when git's index changes; empty outside a
    // repository.
    const ChangeHistory& history() const { return *m_history; }
    int find(const QString& relativePath) const; // -1 when absent
    // Stopped early by the entry bound or the walk budget.
    bool truncated() const { return m_truncated; }
    int reusedFiles() const { return m_reused; }
    int readFiles() const { return m_read; }
    // Files whose text the content budget left unread; a later refresh reads them.
    int unreadFiles() const { return m_unread; }
    double averagePathLength() const { return m_avgPath; }
    double averageTextLength() const { return m_avgText; }

private:
    QString m_root;
    std::vector<std::shared_ptr<const IndexedFile>> m_files;
    QHash<QString, int> m_byPath;
    std::shared_ptr<const ImportGraph> m_imports; // taken over while no file changes
    std::shared_ptr<const ChangeHistory> m_history;
    std::optional<FileStamp> m_gitStamp; // of git's index (gitLog::indexFile) at the read
    bool m_truncated = false;
    int m_reused = 0;
    int m_read = 0;
    int m_unread = 0;
    double m_avgPath = 1;
    double m_avgText = 1;
};
