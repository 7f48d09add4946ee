/*
 * Finds project folders in two phases over one disk view. First, readers parse the records that
 * editors and coding agents keep under the home directory: workspace.json files, Codex process and
 * suggestion files, and Claude Code session logs. Then two depth-limited folder walks look for
 * agent marker folders under the usual code roots. All steps share one deadline counted from the
 * start of detectAllNow, and the readers also share a byte budget and a set of looked-at paths
 * through a Reading. A ListingCache wraps the disk so each directory is listed at most once, and
 * the merged list is deduplicated, filtered through isOffLimits and given stack labels.
 */
#include "services/projects/ProjectDetectionService.h"

#include "platform/ForwardingFileSystem.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/JsonKeyScanner.h"
#include "services/projects/StackDetector.h"

#include <QCoroFuture>
#include <QDir>
#include <QHash>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Source labels stored on each DetectedProject; editorStorages maps the Cursor folders to the
// first label and all the Code-family folders to the second.
const QString kCursor = QStringLiteral("Cursor");
const QString kVsCode = QStringLiteral("VS Code");
const QString kCodex = QStringLiteral("Codex");
const QString kClaudeCode = QStringLiteral("Claude Code");

// A folder holding any of these names counts as a project. Matching is by exact, case-sensitive
// entry name through QSet::contains, so "readme.md" does not match. The bound 20 equals the number
// of names listed.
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

// Joins with one slash and no cleaning: home "/h" and "Documents" give "/h/Documents".
QString under(const QString& home, const QString& relative) {
    return home + QLatin1Char('/') + relative;
}

// Applies the single-path join to each relative path, keeping their order.
QStringList under(const QString& home, const QStringList& relatives) {
    QStringList paths;
    for (const QString& r : relatives)
        paths << under(home, r);
    return paths;
}

// Only entries of the directory kind are descended into or taken as marker folders; files and any
// other kind are not.
bool isDirectoryEntry(const DirEntry& e) {
    return e.kind == DirEntry::Kind::directory;
}

// One folder scan: a deadline, a source label and the rule that makes a directory a project.
struct FolderScan {
    // Held by reference, as is now below, so a FolderScan must not outlive the call that built it.
    const FileSystem& fs;
    // An absolute instant, computed once from now() plus the caller's budget.
    ProjectDetectionService::Clock::time_point deadline;
    const ProjectDetectionService::Now& now;
    // Appended in walk order: roots in list order, then depth-first within each root.
    QList<DetectedProject> found;

    // Turns false at the deadline instant itself.
    bool timeLeft() const { return now() < deadline; }
};

// Depth-first walk that records a directory as a Claude Code project once one of its entries is a
// directory whose path ends in "/.claude". It then returns without descending, so folders nested
// under a found project are not reported. The check runs before the hidden-folder skip, so the
// hidden .claude folder is still seen. Roots are depth 0, and with kMaxScanDepth 3 folders down to
// three levels below a root are listed.
void walkClaude(FolderScan& scan, const QString& directory, int depth) {
    if (depth > ProjectDetectionService::kMaxScanDepth || !scan.timeLeft())
        return;
    // A listing that fails (nullopt) contributes nothing; siblings of this folder are still walked
    // by the caller.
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
        // Checked before each child so a slow subtree cannot carry the walk past the deadline for
        // every remaining sibling.
        if (!scan.timeLeft())
            break;
        walkClaude(scan, e.path, depth + 1);
    }
}

// Same walk for Codex. A folder matches when any entry, of any kind, is named .codex, or, when the
// walk started at a root whose last segment is codex, when it holds any marker. The root itself
// can match, so a Documents/Codex holding a README.md is reported as one project and not walked
// further. codexRoot is passed unchanged down the recursion.
void walkCodex(FolderScan& scan, const QString& directory, int depth, bool codexRoot) {
    if (depth > ProjectDetectionService::kMaxScanDepth || !scan.timeLeft())
        return;
    const auto entries = scan.fs.list(directory);
    if (!entries)
        return;
    // Names are gathered into a set because hasProjectMarker tests membership for each of the
    // markers.
    QSet<QString> names;
    for (const DirEntry& e : *entries)
        names.insert(e.name);
    if (names.contains(QStringLiteral(".codex")) ||
        (codexRoot && ProjectDetectionService::hasProjectMarker(names))) {
        scan.found.append(DetectedProject(directory, kCodex));
        return;
    }
    for (const DirEntry& e : *entries) {
        // Uses the wider filter of shouldSkipDirectory, which also skips Pods, build and dist,
        // unlike the Claude walk.
        if (!isDirectoryEntry(e) || ProjectDetectionService::shouldSkipDirectory(e.name))
            continue;
        if (!scan.timeLeft())
            break;
        walkCodex(scan, e.path, depth + 1, codexRoot);
    }
}

// Trailing slashes are stripped first, so "/h/Documents/Codex/" gives "Codex". Text with no slash
// is returned whole, because lastIndexOf gives -1; "/" gives an empty string.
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

    // Stores the target's answer, a failed listing (nullopt) included, so a refused directory is
    // not asked again during the discovery. The map is mutable because list is const. The cache is
    // local to one detectAllNow call, which runs on a single thread.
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
    // The lambda owns its copies of the file-system pointer, the home and the clock, so the worker
    // does not depend on the service object.
    return QtConcurrent::run([fs = std::move(fs), home = std::move(home), now = std::move(now)] {
        return ProjectDetectionService::detectAllNow(*fs, home, now);
    });
}

} // namespace

// Record-reading state shared by every reader of one discovery.
struct ProjectDetectionService::Reading {
    const FileSystem& fs;
    QString home;
    const Now& now;
    Clock::time_point deadline;
    // The remaining byte budget. spend takes whole files out of it, and pathsFromJsonl subtracts
    // what was actually read.
    qint64 bytesLeft = kMaxRecordBytes;
    // The paths already looked at: session logs repeat their folder on every line, and what one
    // look found holds for the rest of the discovery.
    QSet<QString> looked;

    // Uses the same boundary as FolderScan::timeLeft: time is up at the deadline instant.
    bool timeUp() const { return now() >= deadline; }
    // Takes the bytes of a whole file of this size out of the budget; false when they are not
    // left (or the time is up), and then the file is not read.
    bool spend(qint64 bytes) {
        // With 100 bytes left, a 100-byte file passes and leaves 0, while a 101-byte file is
        // refused and nothing is taken.
        if (timeUp() || bytes > bytesLeft)
            return false;
        bytesLeft -= bytes;
        return true;
    }
};

// A null file system falls back to LocalFileSystem::shared(), and an empty Now falls back to
// steady_clock::now.
ProjectDetectionService::ProjectDetectionService(std::shared_ptr<const FileSystem> fileSystem,
                                                 Now now)
    : m_fileSystem(fileSystem ? std::move(fileSystem) : LocalFileSystem::shared())
    , m_now(now ? std::move(now) : Now([] { return Clock::now(); })) {}

// The home directory is read on the calling thread before the worker starts. The coroutine then
// suspends on the QFuture and resumes with the worker's list.
QCoro::Task<QList<DetectedProject>> ProjectDetectionService::detectAll() const {
    QFuture<QList<DetectedProject>> future =
        startDetection(m_fileSystem, m_fileSystem->homeDirectory(), m_now);
    QList<DetectedProject> found = co_await future;
    co_return found;
}

// Order matters: dedupe keeps the first record of a path, so a folder recorded by both Cursor and
// VS Code keeps the Cursor label.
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

// Documents/Codex comes before Documents. It is walked first under the marker rule; the Documents
// walk later reaches it again as an ordinary folder, served by the listing cache, and dedupe drops
// any repeats.
QStringList ProjectDetectionService::codexScanRoots() {
    return QStringList{QStringLiteral("Documents/Codex"), QStringLiteral("Documents"),
                       QStringLiteral("Projects"), QStringLiteral("Developer"),
                       QStringLiteral("Desktop")} +
           kLinuxCodeFolders;
}

QList<DetectedProject> ProjectDetectionService::detectAllNow(const FileSystem& disk,
                                                             const QString& home, const Now& now) {
    // Without a home there is nothing of the user's to look at, only the system's roots.
    if (!QDir::isAbsolutePath(home))
        return {};
    // One deadline serves the readers and both scans. Time the readers use is time the scans lose.
    const Clock::time_point deadline = now() + kBudget;
    // All later steps, stack detection included, list through this cache rather than the raw disk.
    const ListingCache fs(disk);
    Reading reading{fs, home, now, deadline, kMaxRecordBytes, {}};
    QList<DetectedProject> all;
    for (const EditorStorage& storage : editorStorages())
        all += fromWorkspaceStorage(reading, under(home, storage.relativePath), storage.label);
    all += fromCodexStorage(reading);
    all += fromClaudeStorage(reading);
    // The scans take a duration rather than an instant, so the remaining time is converted.
    // Truncation to milliseconds can end a scan up to a millisecond early.
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
    };
    // If the readers used the whole budget, the scans are skipped entirely rather than started
    // with no time.
    if (now() < deadline)
        all += scanForClaudeProjects(fs, under(home, claudeScanRoots()), left(), now);
    if (now() < deadline)
        all += scanForCodexProjects(fs, under(home, codexScanRoots()), left(), now);

    QList<DetectedProject> result;
    // Dedupe runs before the off-limits filter, and the filter is applied again here because
    // folder-scan hits were never checked. Stack detection then runs for each kept project without
    // a deadline check.
    for (const DetectedProject& project : dedupe(all)) {
        if (!isOffLimits(project.path(), home))
            result.append(project.withStack(detectStack(fs, project.path())));
    }
    return result;
}

QList<DetectedProject>
ProjectDetectionService::scanForClaudeProjects(const FileSystem& fs, const QStringList& roots,
                                               std::chrono::milliseconds budget, const Now& now) {
    // Roots that are not directories are skipped; found projects are returned in root order.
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

// One pass with a set of seen paths. The first occurrence wins, so labels from earlier sources in
// detectAllNow take precedence.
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
    const std::string bytes = text.toStdString();
    // The text is converted to UTF-8 bytes for the scanner. A failed scan, from malformed JSON or
    // nesting past kMaxJsonDepth, gives no path.
    const auto hits = JsonKeyScanner::scan(bytes, {QStringLiteral("folder")}, kMaxJsonDepth);
    if (!hits)
        return std::nullopt;
    // A member of the top-level object; of repeated members the last one counts.
    std::optional<QString> folder;
    for (const JsonKeyScanner::Hit& hit : *hits) {
        if (hit.depth == 1)
            folder = hit.value;
    }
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
    // Tries each of the 20 markers as a hash lookup and stops at the first hit.
    for (QLatin1String marker : kMarkers) {
        if (names.contains(marker))
            return true;
    }
    return false;
}

// Case-sensitive: "Build" or "Node_modules" are walked.
bool ProjectDetectionService::shouldSkipDirectory(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("node_modules") ||
           name == QLatin1String("Pods") || name == QLatin1String("build") ||
           name == QLatin1String("dist");
}

// Unlike pathFromWorkspaceJson, hits at every depth are kept.
QStringList ProjectDetectionService::pathsFromJson(std::string_view text,
                                                   const QSet<QString>& keys) {
    QStringList found;
    if (const auto hits = JsonKeyScanner::scan(text, keys, kMaxJsonDepth)) {
        for (const JsonKeyScanner::Hit& hit : *hits)
            found << hit.value;
    }
    return found;
}

bool ProjectDetectionService::isOffLimits(const QString& path, const QString& home) {
    // cleanPath removes "." and ".." segments and doubled or trailing slashes, so "/home/u/./"
    // equals home "/home/u", and "/tmp/../proc/1" becomes "/proc/1".
    const QString cleaned = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String("/"))
        return true;
    // An empty home disables only this comparison.
    if (!home.isEmpty() && cleaned == QDir::cleanPath(home))
        return true;
    // The kernel's and the runtime's own trees: never a user's code.
    for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"),
                                     QLatin1String("/dev"), QLatin1String("/run")}) {
        // The character after the prefix must be a slash: "/proc/1" is off limits, "/procfs" is
        // not. The equality case is tested first, so at() only reads past the prefix when cleaned
        // is longer.
        if (cleaned == root ||
            (cleaned.startsWith(root) && cleaned.at(root.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

// Lists the folder through the given file system, where detectAllNow passes its cache. A folder
// that cannot be listed is "Unknown". Every top-level file goes to StackDetector by name, but only
// package.json, *.config.js and *.html carry text. Directories do not count.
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
        // A file of exactly kMaxStackFileBytes is also dropped; the read below asks for one byte
        // less, matching this bound.
        if (!size || *size >= kMaxStackFileBytes)
            continue; // a huge manifest is left out; the other names still count
        // A file that cannot be read as text still counts by name, with empty text.
        files.append({e.name, fs.readText(e.path, kMaxStackFileBytes - 1).value_or(QString())});
    }
    return StackDetector::detect(files);
}

// Reads each subfolder's workspace.json. A missing or oversized file is skipped, but an exhausted
// budget or text that cannot be read ends this storage. Unlike the agent readers, a path here
// needs only to be an existing directory outside the off-limits set: no marker check and no
// looked-at set.
QList<DetectedProject> ProjectDetectionService::fromWorkspaceStorage(Reading& reading,
                                                                     const QString& directory,
                                                                     const QString& label) {
    const FileSystem& fs = reading.fs;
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
        // The size is charged before reading, so a refused file costs nothing.
        if (!reading.spend(*size))
            break;
        const std::optional<QString> text = fs.readText(file, kMaxWorkspaceJsonBytes);
        if (!text)
            break; // not UTF-8: this editor's storage is not what we expect
        const std::optional<QString> path = pathFromWorkspaceJson(*text);
        if (path && !isOffLimits(*path, reading.home) && fs.isDirectory(*path))
            projects.append(DetectedProject(*path, label));
    }
    return projects;
}

QList<DetectedProject> ProjectDetectionService::fromCodexStorage(Reading& reading) {
    const FileSystem& fs = reading.fs;
    QList<DetectedProject> projects;
    // The process file is read before the suggestions, and its "cwd" strings are recorded first.
    addJsonPaths(reading, projects,
                 under(reading.home, QStringLiteral(".codex/process_manager/chat_processes.json")),
                 {QStringLiteral("cwd")});
    const QString suggestions = under(reading.home, QStringLiteral(".codex/ambient-suggestions"));
    if (!fs.isDirectory(suggestions))
        return projects;
    const auto entries = fs.list(suggestions);
    if (!entries)
        return projects;
    // Counts only folders where the suggestions file exists; the count rises even when
    // addJsonPaths refuses that file for size or budget.
    int read = 0;
    for (const DirEntry& e : *entries) {
        // Stops after kMaxSuggestionFiles (60) such folders or at the deadline.
        if (read >= kMaxSuggestionFiles || reading.timeUp())
            break;
        if (!isDirectoryEntry(e))
            continue;
        const QString file = e.path + QStringLiteral("/ambient-suggestions.json");
        if (!fs.fileSize(file))
            continue;
        addJsonPaths(reading, projects, file, {QStringLiteral("projectRoot")});
        ++read;
    }
    return projects;
}

// Checks the size cap and charges the whole file before reading; an unreadable or non-UTF-8 file
// adds nothing. Every string under the keys, at any depth, is offered to addExistingProject with
// the Codex label.
void ProjectDetectionService::addJsonPaths(Reading& reading, QList<DetectedProject>& projects,
                                           const QString& file, const QSet<QString>& keys) {
    const std::optional<qint64> size = reading.fs.fileSize(file);
    if (!size || *size > kMaxCodexJsonBytes || !reading.spend(*size))
        return;
    const std::optional<QString> text = reading.fs.readText(file, kMaxCodexJsonBytes);
    if (!text)
        return;
    for (const QString& path : pathsFromJson(text->toStdString(), keys))
        addExistingProject(reading, projects, path, kCodex);
}

// Walks each folder under .claude/projects and reads each .jsonl file in it. Session files are
// counted across all folders together, up to kMaxSessionFiles (90). Each file counts even when it
// yields no path.
QList<DetectedProject> ProjectDetectionService::fromClaudeStorage(Reading& reading) {
    const FileSystem& fs = reading.fs;
    QList<DetectedProject> projects;
    const QString root = under(reading.home, QStringLiteral(".claude/projects"));
    if (!fs.isDirectory(root))
        return projects;
    const auto folders = fs.list(root);
    if (!folders)
        return projects;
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
            // Both checks come before a log is opened, so once the byte budget or time is gone no
            // further logs are read.
            if (reading.bytesLeft <= 0 || reading.timeUp())
                return projects;
            for (const QString& path : pathsFromJsonl(reading, f.path))
                addExistingProject(reading, projects, path, kClaudeCode);
            if (++counted >= kMaxSessionFiles)
                return projects;
        }
    }
    return projects;
}

QStringList ProjectDetectionService::pathsFromJsonl(Reading& reading, const QString& file) {
    QStringList paths;
    // A log gets 250 ms or whatever remains of the discovery deadline, whichever ends first.
    const Clock::time_point logDeadline =
        std::min(reading.now() + kSessionLogBudget, reading.deadline);
    FileSystem::LineLimits limits;
    limits.maxLines = kSessionLines;
    limits.maxLineBytes = kMaxSessionLineBytes;
    // Capped by the shared budget too: with 3 MiB left, at most 3 MiB is read from this log, not 8
    // MiB.
    limits.maxBytes = std::min(kMaxSessionLogBytes, reading.bytesLeft);
    // Captures by reference; used only during the readFirstLines call below.
    limits.stop = [&] { return reading.now() >= logDeadline; };
    const auto lines = reading.fs.readFirstLines(file, limits);
    if (!lines)
        return paths;
    // Charged after the read with the bytes actually consumed, rather than the file size, since
    // only the first lines are read.
    reading.bytesLeft -= lines->bytesRead;
    // Each line is a separate JSON record, parsed on its own for "cwd" strings.
    for (const QString& line : lines->lines)
        paths += pathsFromJson(line.toStdString(), {QStringLiteral("cwd")});
    return paths;
}

// Once kMaxPathsLooked (2000) distinct paths have been recorded, every further new path is ignored
// for the rest of the discovery.
void ProjectDetectionService::addExistingProject(Reading& reading, QList<DetectedProject>& projects,
                                                 const QString& path, const QString& source) {
    // A repeated record would be dropped as a duplicate anyway.
    if (reading.looked.contains(path) || reading.looked.size() >= kMaxPathsLooked)
        return;
    // Inserted before the checks, so a path that failed them is not looked at again.
    reading.looked.insert(path);
    if (!isOffLimits(path, reading.home) && reading.fs.isDirectory(path) &&
        looksLikeProject(reading.fs, path))
        projects.append(DetectedProject(path, source));
}

// Reads names in listing order until the set holds more than kMarkerNames. Because the test
// precedes each insert, at most 81 names are gathered; a marker listed after them is not seen. An
// unlistable folder is not a project.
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
