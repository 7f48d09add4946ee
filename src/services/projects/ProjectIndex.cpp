/*
 * Builds an immutable search index for one project root. A time- and entry-budgeted walk collects
 * accepted files with their stamps, skipping configured directories and .gitignore matches. Each
 * file is then tokenized into postings sorted by term hash, over its relative path and, while a
 * content-time budget lasts, its text. refresh reuses a previous index's entries whose stamps are
 * unchanged, rebuilds the import graph only when the list of entries differs, and rereads git
 * history only when git's index file changed. Average path and text term counts are kept alongside
 * the files.
 */
#include "services/projects/ProjectIndex.h"

#include "services/projects/Bm25Ranker.h"
#include "services/projects/FileService.h"
#include "services/projects/GitignoreMatcher.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ImportGraph.h"

#include "platform/GitLog.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

// Built once on first use, a thread-safe static initialization. It is matched case-sensitively
// against the text after the last dot; only lowercase suffixes are listed.
const QSet<QString>& acceptedSuffixes() {
    static const QSet<QString> suffixes = [] {
        const char* list[] = {
            // web and mobile
            "dart", "swift", "kt", "kts", "js", "jsx", "mjs", "cjs", "ts", "tsx", "mts", "cts",
            "vue", "svelte", "astro", "css", "scss", "sass", "less", "html", "htm",
            // data and docs
            "json", "md", "mdx", "rst", "yaml", "yml", "toml", "ini", "cfg", "sql", "graphql",
            "gql", "proto", "tf", "nix",
            // languages
            "py", "pyi", "go", "rs", "java", "scala", "groovy", "c", "h", "cc", "cpp", "cxx", "hpp",
            "hh", "hxx", "ipp", "m", "mm", "cs", "fs", "vb", "rb", "rake", "php", "sh", "bash",
            "zsh", "fish", "ps1", "lua", "ex", "exs", "erl", "hrl", "hs", "ml", "mli", "clj",
            "cljs", "jl", "pl", "pm", "r", "zig", "elm", "sol",
            // build
            "gradle", "cmake", "mk", "bzl", "csproj", "sln", "xcconfig", "gemspec"};
        QSet<QString> s;
        for (const char* x : list)
            s.insert(QString::fromLatin1(x));
        return s;
    }();
    return suffixes;
}

// Whole-name matches tested before any suffix rule, so dotless names such as Makefile are
// accepted.
const QSet<QString>& acceptedNames() {
    static const QSet<QString> names = [] {
        const char* list[] = {"Makefile",         "GNUmakefile",   "CMakeLists.txt",
                              "Dockerfile",       "Containerfile", "Gemfile",
                              "Rakefile",         "Podfile",       "Procfile",
                              "Justfile",         "justfile",      "BUILD",
                              "WORKSPACE",        "go.mod",        "go.work",
                              "requirements.txt", "pom.xml",       "AndroidManifest.xml",
                              "Pipfile",          "setup.cfg",     "MODULE.bazel",
                              "Vagrantfile",      "Brewfile",      "meson.build"};
        QSet<QString> s;
        for (const char* x : list)
            s.insert(QString::fromLatin1(x));
        return s;
    }();
    return names;
}

// State of one walk. rootPrefix always ends in a slash; clock is started by refresh before
// walking; entries counts listed entries across all folders; ignore accumulates the rules of every
// .gitignore read so far.
struct Walk {
    const FileSystem& fs;
    QString rootPrefix;
    QElapsedTimer clock;
    int budgetMs = 0;
    int entries = 0;
    bool truncated = false;
    GitignoreMatcher ignore;
    struct Found {
        QString relativePath;
        FileSystem::FileStamp stamp;
    };
    std::vector<Found> found;

    // Sticky: once truncated is set it stays set. It is checked only when a folder is entered, so
    // the listing that crosses kMaxEntries is still processed in full.
    bool outOfBudget() {
        if (entries > ProjectIndex::kMaxEntries || clock.elapsed() > budgetMs)
            truncated = true;
        return truncated;
    }

    // Strips the root prefix. For a path outside the root it falls back to the base name.
    QString relativeOf(const QString& path) const {
        return path.startsWith(rootPrefix) ? path.mid(rootPrefix.size())
                                           : FileService::baseName(path);
    }

    void walk(const QString& directory, const QString& relativeDir, int depth) {
        if (depth > ProjectIndex::kMaxDepth || outOfBudget())
            return;
        // Stamped listing with acceptsFile as its filter. Only file entries carrying a stamp are
        // collected below.
        const auto listing = fs.listStamped(directory, &ProjectIndex::acceptsFile);
        if (!listing)
            return; // an unreadable folder is left out, the rest still counts
        entries += int(listing->size());
        // The .gitignore pass runs before the entries pass, so a folder's own rules already apply
        // to its own entries; rules are based at relativeDir and read up to 256 KiB.
        for (const DirEntry& entry : *listing) {
            if (entry.name == QLatin1String(".gitignore") && entry.kind == DirEntry::Kind::file) {
                if (const auto text = fs.readText(entry.path, 256 * 1024))
                    ignore.addRules(relativeDir, *text);
            }
        }
        for (const DirEntry& entry : *listing) {
            const QString name = FileService::baseName(entry.path);
            if (entry.kind == DirEntry::Kind::directory) {
                if (FileService::skipDir(name))
                    continue;
                const QString relative = relativeDir.isEmpty() ? name : relativeDir + '/' + name;
                // Directories are tested with the directory flag, so rules meant only for
                // directories apply.
                if (ignore.ignored(relative, true))
                    continue;
                walk(entry.path, relative, depth + 1);
                // A truncated subtree ends the whole walk, not only this folder.
                if (truncated)
                    return;
            } else if (entry.kind == DirEntry::Kind::file && entry.stamp) {
                const QString relative = relativeOf(entry.path);
                if (!ignore.ignored(relative, false))
                    found.push_back({relative, *entry.stamp});
            }
        }
    }
};

// Each term is hashed to 32 bits, and terms with equal hashes share one posting. Per-file counts
// saturate at 65535, while length counts every occurrence, beyond saturation too. Path text uses
// the tokenizer's shorter minimum term length.
void addTerms(QStringView text, bool inPath, std::unordered_map<std::uint32_t, TermPosting>& terms,
              int& length) {
    IdentifierTokenizer::forEachTerm(
        text,
        [&](QStringView term) {
            const std::uint32_t h = IdentifierTokenizer::hash(term);
            TermPosting& p = terms[h];
            p.term = h;
            std::uint16_t& count = inPath ? p.pathCount : p.textCount;
            if (count < 0xffff)
                ++count;
            ++length;
        },
        IdentifierTokenizer::Pairs::inIdentifiers,
        inPath ? IdentifierTokenizer::kMinPathTermLength : IdentifierTokenizer::kMinTermLength);
}

// contentTried records that a read was allowed, and refresh relies on it for reuse. A file over
// kMaxIndexedBytes is tried but gets path terms only. Text that looks binary adds no terms and
// leaves contentRead false; empty text counts as read.
std::shared_ptr<const IndexedFile> indexFile(const FileSystem& fs, const QString& absolute,
                                             const QString& relative, FileSystem::FileStamp stamp,
                                             bool readContent) {
    auto file = std::make_shared<IndexedFile>();
    file->relativePath = relative;
    file->stamp = stamp;
    file->contentTried = readContent;
    file->pathPrior = FileService::score(relative, QString());
    file->twinName = Bm25Ranker::twinName(relative);
    std::unordered_map<std::uint32_t, TermPosting> terms;
    addTerms(relative, true, terms, file->pathLength);
    if (readContent && stamp.size <= ProjectIndex::kMaxIndexedBytes) {
        if (const auto text = fs.readText(absolute, ProjectIndex::kMaxIndexedBytes)) {
            if (text->isEmpty() || !FileService::looksBinary(*text)) {
                addTerms(*text, false, terms, file->textLength);
                file->importKeys = ImportGraph::extractKeys(relative, *text);
                file->contentRead = true;
            }
        }
    }
    file->postings.reserve(terms.size());
    for (const auto& [h, p] : terms)
        file->postings.push_back(p);
    // Sorted by hash so IndexedFile::posting can binary-search.
    std::sort(file->postings.begin(), file->postings.end(),
              [](const TermPosting& a, const TermPosting& b) { return a.term < b.term; });
    if (file->postings.size() > size_t(ProjectIndex::kMaxTermsPerFile)) {
        // Keep the most frequent terms of a huge file; path terms always stay.
        std::vector<TermPosting> kept = file->postings;
        // Partitions by total count, largest first, keeping the top kMaxTermsPerFile, then
        // re-sorts them by hash.
        std::nth_element(kept.begin(), kept.begin() + ProjectIndex::kMaxTermsPerFile, kept.end(),
                         [](const TermPosting& a, const TermPosting& b) {
                             return a.pathCount + a.textCount > b.pathCount + b.textCount;
                         });
        kept.resize(ProjectIndex::kMaxTermsPerFile);
        std::sort(kept.begin(), kept.end(),
                  [](const TermPosting& a, const TermPosting& b) { return a.term < b.term; });
        file->postings = std::move(kept);
    }
    return file;
}

} // namespace

// Binary search over the hash-sorted postings; returns null when the term is absent.
const TermPosting* IndexedFile::posting(std::uint32_t term) const {
    const auto it =
        std::lower_bound(postings.begin(), postings.end(), term,
                         [](const TermPosting& p, std::uint32_t t) { return p.term < t; });
    return it != postings.end() && it->term == term ? &*it : nullptr;
}

// Starts with an empty graph and history, so an index that was never filled still has both.
ProjectIndex::ProjectIndex()
    : m_imports(std::make_shared<const ImportGraph>(QStringList()))
    , m_history(std::make_shared<const ChangeHistory>()) {}

// For example, "Makefile" passes by name and "main.py" by suffix. "app.min.js", "yarn.lock" and
// "package-lock.json" are rejected despite their suffixes, and ".env" is rejected because its only
// dot is at position 0.
bool ProjectIndex::acceptsFile(const QString& name) {
    if (acceptedNames().contains(name))
        return true;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    if (name.endsWith(QLatin1String(".min.js")) || name.endsWith(QLatin1String(".min.css")) ||
        name.endsWith(QLatin1String(".map")) || name == QLatin1String("package-lock.json") ||
        name.endsWith(QLatin1String(".lock")))
        return false;
    return acceptedSuffixes().contains(name.mid(dot + 1)) || FileService::hasAcceptedSuffix(name);
}

// Inserts a slash only when the root lacks one.
QString ProjectIndex::absolutePath(const IndexedFile& file) const {
    return (m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/')) +
           file.relativePath;
}

// -1 when the path is not indexed.
int ProjectIndex::find(const QString& relativePath) const {
    return m_byPath.value(relativePath, -1);
}

// Always builds a new index, leaving previous untouched. A root that is not a directory yields an
// empty index with only the root set.
std::shared_ptr<const ProjectIndex>
ProjectIndex::refresh(const QString& root, const FileSystem& fs,
                      const std::shared_ptr<const ProjectIndex>& previous, IndexBudget budget) {
    auto index = std::make_shared<ProjectIndex>();
    index->m_root = root;
    if (!fs.isDirectory(root))
        return index;
    Walk walk{fs, root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')};
    walk.budgetMs = budget.walkMs;
    walk.clock.start();
    walk.walk(root, QString(), 0);
    index->m_truncated = walk.truncated;

    // Entries are reused only for the same root text.
    const bool samePrevious = previous && previous->m_root == root;
    QElapsedTimer contentClock;
    contentClock.start();
    index->m_files.reserve(walk.found.size());
    bool unchanged = samePrevious && previous->m_files.size() == walk.found.size();
    qint64 pathTerms = 0, textTerms = 0;
    for (const Walk::Found& f : walk.found) {
        std::shared_ptr<const IndexedFile> file;
        if (samePrevious) {
            const int at = previous->find(f.relativePath);
            if (at >= 0) {
                const auto& old = previous->m_files[size_t(at)];
                // Reuse needs a known modification time (modifiedNs of zero or more), an equal
                // stamp, and a read that was allowed earlier. As a result, files left path-only
                // for lack of time are read again on a later refresh.
                if (f.stamp.modifiedNs >= 0 && old->stamp == f.stamp && old->contentTried) {
                    file = old;
                    ++index->m_reused;
                }
            }
        }
        if (!file) {
            // Checked per file against a separate clock started after the walk. Once contentMs
            // passes, every later new file is indexed path-only and counted as unread.
            const bool inTime = contentClock.elapsed() <= budget.contentMs;
            file = indexFile(fs, walk.rootPrefix + f.relativePath, f.relativePath, f.stamp, inTime);
            if (inTime)
                ++index->m_read;
            else
                ++index->m_unread;
        }
        // True only when each position holds the very same entry object as before. The && stops
        // before the subscript once unchanged is false, and while it is true the sizes match, so
        // the position stays within previous->m_files.
        unchanged = unchanged && file == previous->m_files[index->m_files.size()];
        pathTerms += file->pathLength;
        textTerms += file->textLength;
        index->m_byPath.insert(file->relativePath, int(index->m_files.size()));
        index->m_files.push_back(std::move(file));
    }
    if (unchanged) {
        index->m_imports = previous->m_imports;
    } else {
        QStringList paths;
        QList<QStringList> keys;
        paths.reserve(qsizetype(index->m_files.size()));
        keys.reserve(qsizetype(index->m_files.size()));
        for (const auto& file : index->m_files) {
            paths << file->relativePath;
            keys << file->importKeys;
        }
        index->m_imports = std::make_shared<const ImportGraph>(paths, keys);
    }
    // A commit, a checkout or a pull rewrites git's index.
    const QString gitIndex = gitLog::indexFile(root);
    // No git index path gives no stamp.
    index->m_gitStamp = gitIndex.isEmpty() ? std::nullopt : fs.stamp(gitIndex);
    // Equal stamps, two missing stamps included, keep the old history. Otherwise history is read
    // only when git's index exists.
    if (samePrevious && previous->m_history && previous->m_gitStamp == index->m_gitStamp)
        index->m_history = previous->m_history;
    else
        index->m_history = std::make_shared<const ChangeHistory>(
            index->m_gitStamp ? ChangeHistory::read(root) : ChangeHistory());
    // Floored at 1.0. For example, three files with 2, 0 and 1 path terms give an average path
    // length of 1.0, and no text terms still gives 1.0, not zero.
    if (!index->m_files.empty()) {
        index->m_avgPath = std::max(1.0, double(pathTerms) / double(index->m_files.size()));
        index->m_avgText = std::max(1.0, double(textTerms) / double(index->m_files.size()));
    }
    return index;
}
