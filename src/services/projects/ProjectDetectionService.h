#pragma once

#include "models/DetectedProject.h"
#include "platform/FileSystem.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// Finds the user's projects without asking: the folders that code editors and coding agents
// recorded (editor workspace storage, Codex's process and suggestion files, Claude Code's
// session logs), then, time permitting, a walk of the usual code folders under the home
// directory for agent marker folders. Only reads, and never fails: whatever cannot be read
// contributes nothing.
class ProjectDetectionService {
public:
    using Clock = std::chrono::steady_clock;
    // The time source of the deadlines; called from the worker thread.
    using Now = std::function<Clock::time_point()>;

    // Shared by both folder scans, counted from the start of a discovery.
    static constexpr std::chrono::milliseconds kBudget{3000};
    static constexpr int kMaxScanDepth = 3;
    static constexpr int kMaxSessionFiles = 90;
    static constexpr int kSessionLines = 12;
    static constexpr int kMaxSuggestionFiles = 60;
    static constexpr qint64 kMaxCodexJsonBytes = 1'000'000;
    // A directory whose first names hold no marker is not taken for a project.
    static constexpr int kMarkerNames = 80;
    static constexpr qint64 kMaxStackFileBytes = 200'000;
    // Real workspace.json files are a few hundred bytes and session records a few kilobytes a
    // line; these bounds keep hostile or merely huge records from costing seconds and memory.
    static constexpr qint64 kMaxWorkspaceJsonBytes = 1'000'000;
    // A longer session line (a tool's whole output) is passed over unparsed; it still counts
    // among the first twelve.
    static constexpr qint64 kMaxSessionLineBytes = 256 * 1024;
    // One session log is read no further and for no longer than this.
    static constexpr qint64 kMaxSessionLogBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kSessionLogBudget{250};
    // All the records one discovery reads (editor, Codex and session files) come out of this
    // many bytes; like the scans they stop at the discovery's deadline.
    static constexpr qint64 kMaxRecordBytes = 128 * 1024 * 1024;
    // A record nested deeper than this is not one an editor or agent wrote: it gives no path.
    static constexpr int kMaxJsonDepth = 64;
    // Distinct recorded paths looked at on the disk in one discovery; real records name a few
    // dozen.
    static constexpr int kMaxPathsLooked = 2000;

    explicit ProjectDetectionService(std::shared_ptr<const FileSystem> fileSystem, Now now = {});

    // The projects found under the home directory, unique by path, each with its stack label.
    // The file work runs on a worker thread; the result arrives on the caller's thread.
    QCoro::Task<QList<DetectedProject>> detectAll() const;

    // The same work on the calling thread, as a pure function of its inputs.
    static QList<DetectedProject> detectAllNow(const FileSystem& fs, const QString& home,
                                               const Now& now);

    // Folder scans within a time budget; the records have the stack "Unknown".
    static QList<DetectedProject> scanForClaudeProjects(const FileSystem& fs,
                                                        const QStringList& roots,
                                                        std::chrono::milliseconds budget,
                                                        const Now& now);
    static QList<DetectedProject> scanForCodexProjects(const FileSystem& fs,
                                                       const QStringList& roots,
                                                       std::chrono::milliseconds budget,
                                                       const Now& now);

    // Keeps the first record of each path (compared as exact texts), in order.
    static QList<DetectedProject> dedupe(const QList<DetectedProject>& projects);
    // The folder of a single-root editor workspace, from its "folder" file URI.
    static std::optional<QString> pathFromWorkspaceJson(const QString& text);
    static bool hasProjectMarker(const QSet<QString>& names);
    static bool shouldSkipDirectory(const QString& name);
    // Every string under one of the keys of a JSON text, depth-first in document order; the
    // strings found are not searched further, other values under a key are. Nothing when the
    // text is not JSON or nests deeper than kMaxJsonDepth.
    static QStringList pathsFromJson(std::string_view text, const QSet<QString>& keys);
    // The system's roots (/, /proc, /sys, /dev, /run, and anything under the last four) and the
    // home directory itself are never projects, however a record spells them; nor is a path
    // that is not absolute.
    static bool isOffLimits(const QString& path, const QString& home);
    // The stack label of a folder from its own top-level files.
    static QString detectStack(const FileSystem& fs, const QString& path);

    // The storage locations read, in order of precedence, with their labels.
    struct EditorStorage {
        QString relativePath;
        QString label;
    };
    static QList<EditorStorage> editorStorages();
    // The scan roots below the home directory.
    static QStringList claudeScanRoots();
    static QStringList codexScanRoots();

private:
    // One discovery's reading of the records: the disk, the home, the budget left and the
    // paths already looked at.
    struct Reading;

    static QList<DetectedProject> fromWorkspaceStorage(Reading& reading, const QString& directory,
                                                       const QString& label);
    static QList<DetectedProject> fromCodexStorage(Reading& reading);
    static QList<DetectedProject> fromClaudeStorage(Reading& reading);
    static void addJsonPaths(Reading& reading, QList<DetectedProject>& projects,
                             const QString& file, const QSet<QString>& keys);
    static void addExistingProject(Reading& reading, QList<DetectedProject>& projects,
                                   const QString& path, const QString& source);
    static bool looksLikeProject(const FileSystem& fs, const QString& path);
    static QStringList pathsFromJsonl(Reading& reading, const QString& file);

    std::shared_ptr<const FileSystem> m_fileSystem;
    Now m_now;
};
