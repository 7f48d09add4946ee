/*
 * Builds the quick snapshot of a project. walkProject collects files with an accepted suffix
 * outside skipped folders and scores each path with fixed rules plus the request's tokens.
 * loadProjectSnapshotNow then reads the best-scored files within the file, size and character
 * limits, and buildFromRaw redacts the texts into a LoadedProject. loadProjectSnapshot runs the
 * same work on a QtConcurrent worker. The deep snapshot also ends in buildFromRaw, so both
 * loaders' texts pass through SecretRedactor.
 */
#include "services/projects/FileService.h"

#include "core/Log.h"
#include "platform/LocalFileSystem.h"
#include "security/SecretRedactor.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

namespace {

// Only files ending in one of these, compared case-sensitively, become candidates; "App.JS" does
// not.
const std::array<QLatin1String, 16> kSuffixes{
    QLatin1String(".dart"), QLatin1String(".swift"), QLatin1String(".kt"),
    QLatin1String(".js"),   QLatin1String(".jsx"),   QLatin1String(".ts"),
    QLatin1String(".tsx"),  QLatin1String(".vue"),   QLatin1String(".svelte"),
    QLatin1String(".css"),  QLatin1String(".scss"),  QLatin1String(".html"),
    QLatin1String(".json"), QLatin1String(".md"),    QLatin1String(".yaml"),
    QLatin1String(".yml")};

// Matched against the whole folder name; skipDir also skips every name that starts with a dot.
const std::array<QLatin1String, 6> kSkippedDirs{
    QLatin1String("node_modules"), QLatin1String("build"),       QLatin1String("dist"),
    QLatin1String("Pods"),         QLatin1String("DerivedData"), QLatin1String("coverage")};

// These helpers compare case-sensitively; scoreWithTokens lowercases the path before calling them.
template <std::size_t N>
bool startsWithAny(const QString& text, const std::array<QLatin1String, N>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](QLatin1String p) { return text.startsWith(p); });
}

template <std::size_t N>
bool endsWithAny(const QString& text, const std::array<QLatin1String, N>& suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](QLatin1String s) { return text.endsWith(s); });
}

template <std::size_t N>
bool containsAny(const QString& text, const std::array<QLatin1String, N>& needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](QLatin1String n) { return text.contains(n); });
}

} // namespace

bool FileService::skipDir(const QString& name) {
    return name.startsWith(QLatin1Char('.')) ||
           std::find(kSkippedDirs.begin(), kSkippedDirs.end(), name) != kSkippedDirs.end();
}

bool FileService::hasAcceptedSuffix(const QString& name) {
    return endsWithAny(name, kSuffixes);
}

// Backslashes count as separators, and a path without any separator is its own base name.
QString FileService::baseName(const QString& path) {
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

bool FileService::looksBinary(const QString& text) {
    // A text counts as binary when a NUL character appears within its first kBinarySample
    // characters.
    return QStringView(text).left(kBinarySample).contains(QChar(0));
}

QStringList FileService::queryTokens(const QString& query) {
    // Splits the lowercased query on anything but Latin or Cyrillic lowercase letters and digits,
    // keeping pieces of three or more characters. "Fix the login-page UI" gives fix, the, login
    // and page; a repeated word stays twice and scores twice.
    static const QRegularExpression separators(QStringLiteral("[^a-zа-я0-9]+"));
    QStringList tokens;
    for (const QString& piece : query.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (piece.size() >= 3)
            tokens << piece;
    }
    return tokens;
}

int FileService::scoreWithTokens(const QString& relativePath, const QStringList& tokens) {
    static const std::array<QLatin1String, 4> roots{QLatin1String("lib/"), QLatin1String("src/"),
                                                    QLatin1String("app/"),
                                                    QLatin1String("components/")};
    static const std::array<QLatin1String, 6> words{
        QLatin1String("main"), QLatin1String("app"),    QLatin1String("index"),
        QLatin1String("page"), QLatin1String("layout"), QLatin1String("component")};
    static const std::array<QLatin1String, 4> kinds{QLatin1String(".tsx"), QLatin1String(".dart"),
                                                    QLatin1String(".swift"), QLatin1String(".css")};
    const QString path = relativePath.toLower();
    // Each rule adds its points once, however many of its entries match, while each token adds 20
    // as a substring. Example: "src/app/LoginPage.tsx" with the token login gives 24 for src/, 12
    // for app or page, 8 for .tsx and 20 for login, 64 in all.
    int score = 0;
    if (startsWithAny(path, roots))
        score += 24;
    if (containsAny(path, words))
        score += 12;
    if (endsWithAny(path, kinds))
        score += 8;
    for (const QString& token : tokens) {
        if (path.contains(token))
            score += 20;
    }
    return score;
}

int FileService::score(const QString& relativePath, const QString& query) {
    return scoreWithTokens(relativePath, queryTokens(query));
}

bool FileService::walkProject(const FileSystem& fs, const QString& directory, const QString& root,
                              QList<CandidateFile>& candidates, const QStringList& tokens,
                              int depth) {
    // Reaching the depth limit or the soft cap ends this branch quietly with success. The cap is
    // checked only on entering a folder, so one folder's files can carry the list past it.
    if (depth > kMaxDepth || candidates.size() > kCandidateSoftCap)
        return true;
    const auto listing = fs.list(directory);
    // False only when this very folder cannot be listed.
    if (!listing)
        return false;
    const QString rootPrefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    for (const DirEntry& entry : *listing) {
        QString path = entry.path;
        // The normalised form is used for the name and prefix tests; the recursion and the stored
        // path keep entry.path as listed.
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = baseName(path);
        if (entry.kind == DirEntry::Kind::directory) {
            // One unreadable corner (a container's volume owned by another user) must not
            // cost the rest of the project.
            if (!skipDir(name) && !walkProject(fs, entry.path, root, candidates, tokens, depth + 1))
                qCWarning(lcSnapshot).noquote().nospace()
                    << "skipped a directory that cannot be listed: " << entry.path;
        } else if (entry.kind == DirEntry::Kind::file && hasAcceptedSuffix(name)) {
            // Relative to the root when the path lies under it, otherwise just the file name.
            const QString relative =
                path.startsWith(rootPrefix) ? path.mid(rootPrefix.size()) : baseName(path);
            candidates.append({entry.path, relative, scoreWithTokens(relative, tokens)});
        }
    }
    return true;
}

LoadedProject FileService::loadProjectSnapshotNow(const QString& projectPath, const QString& query,
                                                  const FileSystem& fs) {
    if (!fs.isDirectory(projectPath))
        return {};
    QList<CandidateFile> candidates;
    // Only an unlistable root gives up the whole snapshot, with an empty project.
    if (!walkProject(fs, projectPath, projectPath, candidates, queryTokens(query), 0)) {
        qCWarning(lcSnapshot).noquote().nospace()
            << "the project directory cannot be listed: " << projectPath;
        return {};
    }
    // Best score first; stable, so ties keep the walk's order.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const CandidateFile& a, const CandidateFile& b) { return a.score > b.score; });

    FileTexts stored;
    qsizetype total = 0;
    // Only the first kCandidatesRead candidates are tried, however many of them are skipped.
    for (const CandidateFile& candidate : candidates.mid(0, kCandidatesRead)) {
        if (stored.size() >= kMaxFiles || total >= kMaxTotalChars)
            break;
        // The size is checked before reading, so an oversized file costs no read; an unknown size
        // skips the file too.
        const auto size = fs.fileSize(candidate.path);
        if (!size || *size > kMaxFileBytes)
            continue;
        auto text = fs.readText(candidate.path, kMaxFileBytes);
        if (!text || (!text->isEmpty() && looksBinary(*text)))
            continue;
        const qsizetype remaining = kMaxTotalChars - total;
        if (remaining <= 0)
            break;
        // The file that overflows is cut to the remaining characters rather than left out.
        if (text->size() > remaining)
            text->truncate(remaining);
        total += text->size();
        stored.append({candidate.relativePath, std::move(*text)});
    }
    return buildFromRaw(stored);
}

namespace {

// Starts the walk on a worker thread. Kept out of the coroutine: this compiler destroys the
// captures of a lambda built inside a coroutine body twice.
QFuture<LoadedProject> startLoad(QString projectPath, QString query,
                                 std::shared_ptr<const FileSystem> fs) {
    return QtConcurrent::run(
        [projectPath = std::move(projectPath), query = std::move(query), fs = std::move(fs)] {
            return FileService::loadProjectSnapshotNow(projectPath, query, *fs);
        });
}

} // namespace

QCoro::Task<LoadedProject> FileService::loadProjectSnapshot(QString projectPath, QString query,
                                                            std::shared_ptr<const FileSystem> fs) {
    if (!fs)
        fs = LocalFileSystem::shared();
    // A null file system means the local disk; the by-value parameters keep the strings alive in
    // the coroutine frame.
    QFuture<LoadedProject> future = startLoad(projectPath, query, fs);
    LoadedProject result = co_await future;
    co_return result;
}

LoadedProject FileService::buildFromRaw(const FileTexts& rawFiles) {
    LoadedProject project;
    for (const auto& [name, raw] : rawFiles) {
        Redaction redaction = SecretRedactor::redactWithCount(raw);
        if (redaction.failed) {
            // Fail closed: a text the redactor could not fully scan never leaves the machine.
            qCWarning(lcSnapshot).noquote().nospace()
                << "redaction failed for one file; it is left out";
            continue;
        }
        project.fileNames << name;
        // Each file appears in combinedText as a "--- name ---" line, then its redacted text and a
        // blank line. fileNames, files and combinedText keep the same order.
        project.combinedText += QStringLiteral("--- ") + name + QStringLiteral(" ---\n") +
                                redaction.text + QStringLiteral("\n\n");
        project.files.append({name, std::move(redaction.text)});
        // redactedCount sums the counts of the files kept.
        project.redactedCount += redaction.count;
    }
    return project;
}
