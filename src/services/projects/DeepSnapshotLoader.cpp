/*
 * Builds the deep snapshot. It refreshes a ProjectIndex, ranks its files with Bm25Ranker against
 * the request's terms, and reads the best ones within the file, read and character limits. The
 * texts then go to FileService::buildFromRaw for redaction. select spends the budget on root
 * manifests first, then gathers ranked candidates; when excerpts are on, shareBudget splits what
 * is left, so a long relevant file sends a LineExcerpt region. loadNow does the refresh and the
 * snapshot on the calling thread, while load and prepare run that work on a QtConcurrent worker
 * and return the index to pass back as `previous`.
 */
#include "services/projects/DeepSnapshotLoader.h"

#include "core/Log.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/FileService.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/LineExcerpt.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

namespace {

// In the order they are taken when a project has more than kMaxManifests.
const std::array<QLatin1String, 22> kManifests{
    QLatin1String("package.json"),     QLatin1String("pubspec.yaml"),
    QLatin1String("pyproject.toml"),   QLatin1String("Cargo.toml"),
    QLatin1String("go.mod"),           QLatin1String("pom.xml"),
    QLatin1String("build.gradle.kts"), QLatin1String("build.gradle"),
    QLatin1String("Package.swift"),    QLatin1String("Gemfile"),
    QLatin1String("composer.json"),    QLatin1String("mix.exs"),
    QLatin1String("deno.json"),        QLatin1String("CMakeLists.txt"),
    QLatin1String("setup.py"),         QLatin1String("setup.cfg"),
    QLatin1String("requirements.txt"), QLatin1String("settings.gradle.kts"),
    QLatin1String("settings.gradle"),  QLatin1String("meson.build"),
    QLatin1String("Makefile"),         QLatin1String("tsconfig.json")};

// The text of a file the snapshot may send: a small one, or a large one when it is relevant and
// may send an excerpt. None for anything unreadable or binary.
std::optional<QString> readCandidate(const ProjectIndex& index, const FileSystem& fs,
                                     const IndexedFile& file, bool mayExcerpt) {
    // A small file is read up to kMaxFileBytes. A large one is read only when the caller allows an
    // excerpt, and then up to ProjectIndex::kMaxIndexedBytes.
    const bool small = file.stamp.size <= DeepSnapshotLoader::kMaxFileBytes;
    if (!small && !mayExcerpt)
        return std::nullopt;
    const qint64 limit = small ? DeepSnapshotLoader::kMaxFileBytes : ProjectIndex::kMaxIndexedBytes;
    auto text = fs.readText(index.absolutePath(file), limit);
    // An empty text is kept; only a non-empty one is tested for binary content.
    if (!text || (!text->isEmpty() && FileService::looksBinary(*text)))
        return std::nullopt;
    return text;
}

// One ranked file, read in full, waiting for its share of the budget.
struct Candidate {
    const IndexedFile* file = nullptr;
    QString text;
    bool relevant = false;
    bool wholeAllowed = false; // small, and not a relevant text long enough to crowd the others

    // What the candidate asks for: its whole text when it may go whole, otherwise at most
    // kMaxExcerptChars for an excerpt.
    qsizetype demand() const {
        return wholeAllowed
                   ? text.size()
                   : std::min<qsizetype>(text.size(), DeepSnapshotLoader::kMaxExcerptChars);
    }
};

// Shares a character budget among candidates: taken from the smallest demand up, each gets its
// demand while that is below an equal share of what is left, so that every candidate fits and
// only the long ones are cut to excerpts.
std::vector<qsizetype> shareBudget(const std::vector<Candidate>& candidates, qsizetype budget) {
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return candidates[a].demand() < candidates[b].demand();
    });
    std::vector<qsizetype> shares(candidates.size(), 0);
    qsizetype left = qsizetype(candidates.size());
    for (size_t k : order) {
        // Example: budget 100 and demands 10, 50, 60. 10 gets min(10, 100/3) = 10, leaving 90; 50
        // gets min(50, 90/2) = 45; 60 gets min(60, 45) = 45. left is never 0 at the division, and
        // a negative budget gives every share 0.
        shares[k] = std::min(candidates[k].demand(), std::max<qsizetype>(0, budget) / left);
        budget -= shares[k];
        --left;
    }
    return shares;
}

} // namespace

// An exact match on the whole relative path, so only manifests at the root count.
bool DeepSnapshotLoader::isManifest(const QString& relativePath) {
    return std::find(kManifests.begin(), kManifests.end(), relativePath) != kManifests.end();
}

FileTexts DeepSnapshotLoader::select(const ProjectIndex& index,
                                     const std::vector<Bm25Ranker::Ranked>& ranked,
                                     const QStringList& queryTerms, const FileSystem& fs,
                                     SnapshotSelection selection) {
    FileTexts stored;
    qsizetype total = 0;
    FileTexts manifests;
    if (selection.manifests) {
        for (QLatin1String name : kManifests) {
            const int at = index.find(name);
            // The names are tried in kManifests order and at most kMaxManifests found ones are
            // kept. A manifest that would pass kMaxTotalChars is skipped and the next one is
            // tried. Manifests are never excerpted.
            if (at < 0 || manifests.size() >= kMaxManifests)
                continue;
            auto text = readCandidate(index, fs, *index.files()[size_t(at)], false);
            if (text && total + text->size() <= kMaxTotalChars) {
                total += text->size();
                manifests.append({QString(name), std::move(*text)});
            }
        }
    }
    // Manifests use up file places first, so no more than kMaxFiles files go out in all.
    const int places = kMaxFiles - int(manifests.size());

    // The best files in rank order; without excerpts, each whole while it fits.
    std::vector<Candidate> candidates;
    int reads = 0;
    for (const Bm25Ranker::Ranked& r : ranked) {
        // With excerpts on, total still holds only the manifests here, so the character bound
        // stops the loop only when the manifests filled it. The candidates' budget is settled
        // later by shareBudget.
        if (int(candidates.size()) >= places || reads >= kMaxReads || total >= kMaxTotalChars)
            break;
        const IndexedFile& file = *index.files()[size_t(r.file)];
        // Manifests were already taken above; skipping them here keeps them from being sent twice.
        if (selection.manifests && isManifest(file.relativePath))
            continue;
        // A read counts even when it yields nothing, so kMaxReads bounds the disk work.
        ++reads;
        const bool relevant = r.match > 0;
        // An irrelevant file is read only when it is small, so every irrelevant candidate may go
        // whole.
        auto text = readCandidate(index, fs, file, relevant && selection.excerpts);
        if (!text)
            continue;
        const bool small = file.stamp.size <= kMaxFileBytes;
        if (!selection.excerpts) {
            // Without excerpts, a file that overflows is passed over without stopping the loop,
            // because a later, smaller file may still fit.
            if (total + text->size() > kMaxTotalChars)
                continue;
            total += text->size();
        }
        // A relevant text over kMaxWholeChars must go as an excerpt, even when the file is small
        // enough to send whole.
        const bool crowds = relevant && text->size() > kMaxWholeChars;
        candidates.push_back({&file, std::move(*text), relevant, small && !crowds});
    }

    // The candidates share what the manifests left of kMaxTotalChars.
    const std::vector<qsizetype> shares = selection.excerpts
                                              ? shareBudget(candidates, kMaxTotalChars - total)
                                              : std::vector<qsizetype>();
    // The query terms' idf values weight the lines that LineExcerpt::best picks.
    const std::vector<double> weights = Bm25Ranker::idf(index, queryTerms);
    for (size_t i = 0; i < candidates.size(); ++i) {
        Candidate& c = candidates[i];
        // A file goes whole when excerpts are off, or when it may go whole and its share covers
        // it. Otherwise its share is below its text size, so it falls through to the excerpt path.
        if (!selection.excerpts || (c.wholeAllowed && c.text.size() <= shares[i])) {
            stored.append({c.file->relativePath, std::move(c.text)});
            continue;
        }
        // Dropped: an irrelevant file that does not fit, a share too small for a useful region,
        // and an empty excerpt.
        if (!c.relevant || shares[i] < kMinExcerptChars)
            continue;
        QString excerpt = LineExcerpt::best(c.text, queryTerms, weights, shares[i]);
        if (!excerpt.isEmpty())
            stored.append({c.file->relativePath, std::move(excerpt)});
    }
    // Manifests come last in the order, though they were charged against the budget first.
    stored.append(manifests);
    return stored;
}

LoadedProject DeepSnapshotLoader::snapshotOf(const ProjectIndex& index, const QString& query,
                                             const FileSystem& fs) {
    // The same terms feed the ranking and the excerpts. The ranking uses the default weights and
    // the index's own history for the co-change boost.
    const QStringList terms = IdentifierTokenizer::queryTerms(query);
    return FileService::buildFromRaw(
        select(index, Bm25Ranker::rank(index, terms, {}, &index.history()), terms, fs));
}

DeepSnapshotLoader::Result
DeepSnapshotLoader::loadNow(const QString& projectPath, const QString& query, const FileSystem& fs,
                            const std::shared_ptr<const ProjectIndex>& previous) {
    // Not a directory: an empty project and no index to keep.
    if (!fs.isDirectory(projectPath))
        return {{}, nullptr};
    auto index = ProjectIndex::refresh(projectPath, fs, previous);
    // A truncated index is only logged; the snapshot is built from the files it holds.
    if (index->truncated())
        qCDebug(lcSnapshot).noquote().nospace()
            << "the deep read stopped early at " << index->files().size()
            << " files (entry or time bound)";
    LoadedProject project = snapshotOf(*index, query, fs);
    return {std::move(project), std::move(index)};
}

namespace {

// Kept out of the coroutines: this compiler destroys the captures of a lambda built inside a
// coroutine body twice.
QFuture<DeepSnapshotLoader::Result> startLoad(QString path, QString query,
                                              std::shared_ptr<const FileSystem> fs,
                                              std::shared_ptr<const ProjectIndex> previous) {
    return QtConcurrent::run([path = std::move(path), query = std::move(query), fs = std::move(fs),
                              previous = std::move(previous)] {
        return DeepSnapshotLoader::loadNow(path, query, *fs, previous);
    });
}

QFuture<std::shared_ptr<const ProjectIndex>>
startPrepare(QString path, std::shared_ptr<const FileSystem> fs,
             std::shared_ptr<const ProjectIndex> previous) {
    return QtConcurrent::run(
        [path = std::move(path), fs = std::move(fs), previous = std::move(previous)] {
            // One first refresh plus up to kMaxPreparePasses - 1 more, so at most
            // kMaxPreparePasses refreshes run. Each pass starts from the index the previous one
            // returned.
            auto index = ProjectIndex::refresh(path, *fs, previous);
            // A tree too large for one refresh's content budget is read over a few.
            for (int pass = 1;
                 pass < DeepSnapshotLoader::kMaxPreparePasses && index->unreadFiles() > 0; ++pass)
                index = ProjectIndex::refresh(path, *fs, index);
            return index;
        });
}

} // namespace

QCoro::Task<DeepSnapshotLoader::Result>
DeepSnapshotLoader::load(QString projectPath, QString query, std::shared_ptr<const FileSystem> fs,
                         std::shared_ptr<const ProjectIndex> previous) {
    // A null file system means the local disk.
    if (!fs)
        fs = LocalFileSystem::shared();
    // The parameters are taken by value so the coroutine frame owns them across the co_await.
    QFuture<Result> future = startLoad(projectPath, query, fs, previous);
    Result result = co_await future;
    co_return result;
}

QCoro::Task<std::shared_ptr<const ProjectIndex>>
DeepSnapshotLoader::prepare(QString projectPath, std::shared_ptr<const FileSystem> fs,
                            std::shared_ptr<const ProjectIndex> previous) {
    if (!fs)
        fs = LocalFileSystem::shared();
    QFuture<std::shared_ptr<const ProjectIndex>> future = startPrepare(projectPath, fs, previous);
    std::shared_ptr<const ProjectIndex> index = co_await future;
    co_return index;
}
