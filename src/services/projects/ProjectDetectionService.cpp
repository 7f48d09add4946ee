#include "services/projects/ProjectDetectionService.h"

#include "platform/ForwardingFileSystem.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/StackDetector.h"

#include <QCoroFuture>
#include <QHash>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

const QString kCursor = QStringLiteral("Cursor");
const QString kVsCode = QStringLiteral("VS Code");
const QString kCodex = QStringLiteral("Codex");
const QString kClaudeCode = QStringLiteral("Claude Code");

const std::array<QLatin1String, 20> kMarkers{QLatin1String(".git"),
                                             QLatin1String(".codex"),
                                             QLatin1String(".claude"),
                                             QLatin1String("pubspec.yaml"),
                                             QLatin1String("package.json"),
                                             QLatin1String("pnpm-lock.yaml"),
                                             QLatin1String("yarn.lock"),
                                             QLatin1String("package-lock.json"),
                                             QLatin1String("pyproject.toml"),
                                             QLatin1String("requirements.txt"),
                                             QLatin1String("Cargo.toml"),
                                             QLatin1String("go.mod"),
                                             QLatin1String("Package.swift"),
                                             QLatin1String("project.pbxproj"),
                                             QLatin1String("README.md"),
                                             QLatin1String("lib"),
                                             QLatin1String("src"),
                                             QLatin1String("app"),
                                             QLatin1String("ios"),
                                             QLatin1String("macos")};

// Where Linux developers keep code, walked after the usual folders of a Mac home.
const QStringList kLinuxCodeFolders{QStringLiteral("src"),   QStringLiteral("code"),
                                    QStringLiteral("dev"),   QStringLiteral("git"),
                                    QStringLiteral("repos"), QStringLiteral("projects"),
                                    QStringLiteral("work")};

QString under(const QString& home, const QString& relative) {
    return home + QLatin1Char('/') + relative;
}

QStringList under(const QString& home, const QStringList& relatives) {
    QStringList paths;
    for (const QString& r : relatives)
        paths << under(home, r);
    return paths;
}

bool isDirectoryEntry(const DirEntry& e) {
    return e.kind == DirEntry::Kind::directory;
}

// One folder scan: a deadline, a source label and the rule that makes a directory a project.
struct FolderScan {
    const FileSystem& fs;
    ProjectDetectionService::Clock::time_point deadline;
    const ProjectDetectionService::Now& now;
    QList<DetectedProject> found;

    bool timeLeft() const { return now() < deadline; }
};

void walkClaude(FolderScan& scan, const QString& directory, int depth) {
    if (depth > ProjectDetectionService::kMaxScanDepth || !scan.timeLeft())
        return;
    const auto entries = scan.fs.list(directory);
    if (!entries)
        return;
    for (const DirEntry& e : *entries) {
        if (isDirectoryEntry(e) && e.path.endsWith(QLatin1String("/.claude"))) {
            scan.found.append(DetectedProject(directory, kClaudeCode));
            return;
        }
    }
    for (const DirEntry& e : *entries) {
        if (!isDirectoryEntry(e))
            continue;
        if (e.name.startsWith(QLatin1Char('.')) || e.name == QLatin1String("node_modules"))
            continue;
        if (!scan.timeLeft())
            break;
        walkClaude(scan, e.path, depth + 1);
    }
}

void walkCodex(FolderScan& scan, const QString& directory, int depth, bool codexRoot) {
    if (depth > ProjectDetectionService::kMaxScanDepth || !scan.timeLeft())
        return;
    const auto entries = scan.fs.list(directory);
    if (!entries)
        return;
    QSet<QString> names;
    for (const DirEntry& e : *entries)
        names.insert(e.name);
    if (names.contains(QStringLiteral(".codex")) ||
        (codexRoot && ProjectDetectionService::hasProjectMarker(names))) {
        scan.found.append(DetectedProject(directory, kCodex));
        return;
    }
    for (const DirEntry& e : *entries) {
        if (!isDirectoryEntry(e) || ProjectDetectionService::shouldSkipDirectory(e.name))
            continue;
        if (!scan.timeLeft())
            break;
        walkCodex(scan, e.path, depth + 1, codexRoot);
    }
}

QString lastSegment(const QString& path) {
    QString p = path;
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// One discovery's view of the disk: each directory is listed once, however many of the steps
// look at it (both folder scans walk the same roots, and stack detection lists the folders the
// readers already looked into).
class ListingCache final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    std::optional<QList<DirEntry>> list(const QString& directory) const override {
        auto it = m_listings.find(directory);
        if (it == m_listings.end())
            it = m_listings.insert(directory, target().list(directory));
        return *it;
    }

private:
    mutable QHash<QString, std::optional<QList<DirEntry>>> m_listings;
};

// Started outside the coroutine: this compiler destroys the captures of a lambda built inside a
// coroutine body twice.
QFuture<QList<DetectedProject>> startDetection(std::shared_ptr<const FileSystem> fs, QString home,
                                               ProjectDetectionService::Now now) {
    return QtConcurrent::run([fs = std::move(fs), home = std::move(home), now = std::move(now)] {
        return ProjectDetectionService::detectAllNow(*fs, home, now);
    });
}

} // namespace

ProjectDetectionService::ProjectDetectionService(std::shared_ptr<const FileSystem> fileSystem,
                                                 Now now)
    : m_fileSystem(fileSystem ? std::move(fileSystem) : LocalFileSystem::shared())
    , m_now(now ? std::move(now) : Now([] { return Clock::now(); })) {}

QCoro::Task<QList<DetectedProject>> ProjectDetectionService::detectAll() const {
    QFuture<QList<DetectedProject>> future =
        startDetection(m_fileSystem, m_fileSystem->homeDirectory(), m_now);
    QList<DetectedProject> found = co_await future;
    co_return found;
}

QList<ProjectDetectionService::EditorStorage> ProjectDetectionService::editorStorages() {
    // Each Linux location right after its Mac twin, with the same label.
    return {
        {QStringLiteral("Library/Application Support/Cursor/User/workspaceStorage"), kCursor},
        {QStringLiteral(".config/Cursor/User/workspaceStorage"), kCursor},
        {QStringLiteral("Library/Application Support/Code/User/workspaceStorage"), kVsCode},
        {QStringLiteral(".config/Code/User/workspaceStorage"), kVsCode},
        {QStringLiteral(".config/VSCodium/User/workspaceStorage"), kVsCode},
        {QStringLiteral(".config/Code - OSS/User/workspaceStorage"), kVsCode},
    };
}

QStringList ProjectDetectionService::claudeScanRoots() {
    return QStringList{QStringLiteral("Documents"), QStringLiteral("Projects"),
                       QStringLiteral("Developer"), QStringLiteral("Desktop")} +
           kLinuxCodeFolders;
}

QStringList ProjectDetectionService::codexScanRoots() {
    return QStringList{QStringLiteral("Documents/Codex"), QStringLiteral("Documents"),
                       QStringLiteral("Projects"), QStringLiteral("Developer"),
                       QStringLiteral("Desktop")} +
           kLinuxCodeFolders;
}

QList<DetectedProject> ProjectDetectionService::detectAllNow(const FileSystem& disk,
                                                             const QString& home, const Now& now) {
    const Clock::time_point deadline = now() + kBudget;
    const ListingCache fs(disk);
    QList<DetectedProject> all;
    for (const EditorStorage& storage : editorStorages())
        all += fromWorkspaceStorage(fs, under(home, storage.relativePath), storage.label);
    all += fromCodexStorage(fs, home);
    all += fromClaudeStorage(fs, home);
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
    };
    if (now() < deadline)
        all += scanForClaudeProjects(fs, under(home, claudeScanRoots()), left(), now);
    if (now() < deadline)
        all += scanForCodexProjects(fs, under(home, codexScanRoots()), left(), now);

    QList<DetectedProject> result;
    for (const DetectedProject& project : dedupe(all))
        result.append(project.withStack(detectStack(fs, project.path())));
    return result;
}

QList<DetectedProject>
ProjectDetectionService::scanForClaudeProjects(const FileSystem& fs, const QStringList& roots,
                                               std::chrono::milliseconds budget, const Now& now) {
    FolderScan scan{fs, now() + budget, now, {}};
    for (const QString& root : roots) {
        if (fs.isDirectory(root))
            walkClaude(scan, root, 0);
    }
    return scan.found;
}

QList<DetectedProject>
ProjectDetectionService::scanForCodexProjects(const FileSystem& fs, const QStringList& roots,
                                              std::chrono::milliseconds budget, const Now& now) {
    FolderScan scan{fs, now() + budget, now, {}};
    for (const QString& root : roots) {
        if (fs.isDirectory(root))
            walkCodex(scan, root, 0, lastSegment(root).toLower() == QLatin1String("codex"));
    }
    return scan.found;
}

QList<DetectedProject> ProjectDetectionService::dedupe(const QList<DetectedProject>& projects) {
    QSet<QString> seen;
    QList<DetectedProject> unique;
    for (const DetectedProject& p : projects) {
        if (seen.contains(p.path()))
            continue;
        seen.insert(p.path());
        unique.append(p);
    }
    return unique;
}

std::optional<QString> ProjectDetectionService::pathFromWorkspaceJson(const QString& text) {
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object())
        return std::nullopt;
    const std::optional<QString> folder = json::string(*value, "folder");
    if (!folder)
        return std::nullopt;
    const QUrl url(*folder, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool ProjectDetectionService::hasProjectMarker(const QSet<QString>& names) {
    for (QLatin1String marker : kMarkers) {
        if (names.contains(marker))
            return true;
    }
    return false;
}

bool ProjectDetectionService::shouldSkipDirectory(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("node_modules") ||
           name == QLatin1String("Pods") || name == QLatin1String("build") ||
           name == QLatin1String("dist");
}

QStringList ProjectDetectionService::pathsFromJson(const Json& value, const QSet<QString>& keys) {
    std::vector<std::string> wanted;
    for (const QString& k : keys)
        wanted.push_back(k.toStdString());
    const auto isKey = [&](const std::string& name) {
        return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    // Depth-first in document order with a stack of our own: stored JSON may nest deeper than
    // the thread's stack would allow a recursive walk.
    QStringList found;
    std::vector<std::pair<const Json*, bool>> stack{{&value, false}};
    while (!stack.empty()) {
        const auto [node, underKey] = stack.back();
        stack.pop_back();
        if (underKey && node->is_string()) {
            found << json::toQ(node->get_ref<const std::string&>());
        } else if (node->is_object()) {
            for (auto it = node->rbegin(); it != node->rend(); ++it)
                stack.emplace_back(&*it, isKey(it.key()));
        } else if (node->is_array()) {
            for (auto it = node->rbegin(); it != node->rend(); ++it)
                stack.emplace_back(&*it, false);
        }
    }
    return found;
}

QString ProjectDetectionService::detectStack(const FileSystem& fs, const QString& path) {
    const auto entries = fs.list(path);
    if (!entries)
        return QStringLiteral("Unknown");
    FileTexts files;
    for (const DirEntry& e : *entries) {
        if (e.kind != DirEntry::Kind::file)
            continue;
        const bool readIt = e.name == QLatin1String("package.json") ||
                            e.name.endsWith(QLatin1String(".config.js")) ||
                            e.name.endsWith(QLatin1String(".html"));
        if (!readIt) {
            files.append({e.name, QString()});
            continue;
        }
        const std::optional<qint64> size = fs.fileSize(e.path);
        if (!size || *size >= kMaxStackFileBytes)
            continue; // a huge manifest is left out; the other names still count
        files.append({e.name, fs.readText(e.path, kMaxStackFileBytes - 1).value_or(QString())});
    }
    return StackDetector::detect(files);
}

QList<DetectedProject> ProjectDetectionService::fromWorkspaceStorage(const FileSystem& fs,
                                                                     const QString& directory,
                                                                     const QString& label) {
    QList<DetectedProject> projects;
    if (!fs.isDirectory(directory))
        return projects;
    const auto entries = fs.list(directory);
    if (!entries)
        return projects;
    for (const DirEntry& e : *entries) {
        if (!isDirectoryEntry(e))
            continue;
        const QString file = e.path + QStringLiteral("/workspace.json");
        const std::optional<qint64> size = fs.fileSize(file);
        if (!size || *size > kMaxWorkspaceJsonBytes)
            continue;
        const std::optional<QString> text = fs.readText(file, kMaxWorkspaceJsonBytes);
        if (!text)
            break; // not UTF-8: this editor's storage is not what we expect
        const std::optional<QString> path = pathFromWorkspaceJson(*text);
        if (path && fs.isDirectory(*path))
            projects.append(DetectedProject(*path, label));
    }
    return projects;
}

QList<DetectedProject> ProjectDetectionService::fromCodexStorage(const FileSystem& fs,
                                                                 const QString& home) {
    QList<DetectedProject> projects;
    QSet<QString> looked;
    addJsonPaths(fs, projects,
                 under(home, QStringLiteral(".codex/process_manager/chat_processes.json")),
                 {QStringLiteral("cwd")}, looked);
    const QString suggestions = under(home, QStringLiteral(".codex/ambient-suggestions"));
    if (!fs.isDirectory(suggestions))
        return projects;
    const auto entries = fs.list(suggestions);
    if (!entries)
        return projects;
    int read = 0;
    for (const DirEntry& e : *entries) {
        if (read >= kMaxSuggestionFiles)
            break;
        if (!isDirectoryEntry(e))
            continue;
        const QString file = e.path + QStringLiteral("/ambient-suggestions.json");
        if (!fs.fileSize(file))
            continue;
        addJsonPaths(fs, projects, file, {QStringLiteral("projectRoot")}, looked);
        ++read;
    }
    return projects;
}

void ProjectDetectionService::addJsonPaths(const FileSystem& fs, QList<DetectedProject>& projects,
                                           const QString& file, const QSet<QString>& keys,
                                           QSet<QString>& looked) {
    const std::optional<qint64> size = fs.fileSize(file);
    if (!size || *size > kMaxCodexJsonBytes)
        return;
    const std::optional<QString> text = fs.readText(file, kMaxCodexJsonBytes);
    if (!text)
        return;
    const std::optional<Json> value = json::parse(*text);
    if (!value)
        return;
    for (const QString& path : pathsFromJson(*value, keys))
        addExistingProject(fs, projects, path, kCodex, looked);
}

QList<DetectedProject> ProjectDetectionService::fromClaudeStorage(const FileSystem& fs,
                                                                  const QString& home) {
    QList<DetectedProject> projects;
    const QString root = under(home, QStringLiteral(".claude/projects"));
    if (!fs.isDirectory(root))
        return projects;
    const auto folders = fs.list(root);
    if (!folders)
        return projects;
    QSet<QString> looked;
    int counted = 0;
    for (const DirEntry& folder : *folders) {
        if (!isDirectoryEntry(folder))
            continue;
        const auto files = fs.list(folder.path);
        if (!files)
            break; // a refused listing ends this reader with what it found
        for (const DirEntry& f : *files) {
            if (f.kind != DirEntry::Kind::file || !f.path.endsWith(QLatin1String(".jsonl")))
                continue;
            for (const QString& path : pathsFromJsonl(fs, f.path))
                addExistingProject(fs, projects, path, kClaudeCode, looked);
            if (++counted >= kMaxSessionFiles)
                return projects;
        }
    }
    return projects;
}

QStringList ProjectDetectionService::pathsFromJsonl(const FileSystem& fs, const QString& file) {
    QStringList paths;
    const auto lines = fs.readFirstLines(file, kSessionLines, kMaxSessionLineBytes);
    if (!lines)
        return paths;
    for (const QString& line : *lines) {
        if (const std::optional<Json> value = json::parse(line))
            paths += pathsFromJson(*value, {QStringLiteral("cwd")});
    }
    return paths;
}

void ProjectDetectionService::addExistingProject(const FileSystem& fs,
                                                 QList<DetectedProject>& projects,
                                                 const QString& path, const QString& source,
                                                 QSet<QString>& looked) {
    // Session logs repeat their folder on every line; one look per reader is enough, and a
    // repeated record would be dropped as a duplicate anyway.
    if (looked.contains(path))
        return;
    looked.insert(path);
    if (fs.isDirectory(path) && looksLikeProject(fs, path))
        projects.append(DetectedProject(path, source));
}

bool ProjectDetectionService::looksLikeProject(const FileSystem& fs, const QString& path) {
    const auto entries = fs.list(path);
    if (!entries)
        return false;
    QSet<QString> names;
    for (const DirEntry& e : *entries) {
        if (names.size() > kMarkerNames)
            break;
        names.insert(e.name);
    }
    return hasProjectMarker(names);
}
