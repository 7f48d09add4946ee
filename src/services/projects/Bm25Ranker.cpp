/*
 * Scores every indexed file against the query terms with a two-field BM25, then lifts the
 * neighbours of the best matches and, given a history, the files changed with them. rank first
 * fills `ranked` in file-index order, so ranked[i] describes file i in every step until the final
 * sort. The neighbour boosts are gathered in one array, where each file keeps only its largest,
 * and are added once. idf is shared by both rankings and by the deep snapshot's excerpt weighting;
 * twinName gives the key that pairs a file with its tests.
 */
#include "services/projects/Bm25Ranker.h"

#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ImportGraph.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Hashes the terms in order, so position t here matches queryTerms[t] and the t-th idf value.
std::vector<std::uint32_t> hashes(const QStringList& terms) {
    std::vector<std::uint32_t> out;
    for (const QString& t : terms)
        out.push_back(IdentifierTokenizer::hash(t));
    return out;
}

// Sorts a copy, best first; stable, so equal scores keep file-index order. Callers that still need
// `ranked` in index order pass a copy.
std::vector<Bm25Ranker::Ranked> sortedBest(std::vector<Bm25Ranker::Ranked> ranked) {
    std::stable_sort(
        ranked.begin(), ranked.end(),
        [](const Bm25Ranker::Ranked& a, const Bm25Ranker::Ranked& b) { return a.score > b.score; });
    return ranked;
}

// The path prior that earns the full w.prior: 24 + 12 + 8, the root, word and kind points of
// FileService::scoreWithTokens, so a prior of 22 gives half.
constexpr int kHighestPathScore = 44;

// Each file that a commit changed together with a best match (other than itself) earns 1 / the
// commit's size, so that a sweeping commit says little about any one pair. The most co-changed
// file gets `share` of the best match's score, the others in proportion.
void addCoChange(std::vector<Bm25Ranker::Ranked>& ranked, const ProjectIndex& index,
                 const std::vector<int>& best, const ChangeHistory& history, double share) {
    QSet<QString> bestPaths;
    double top = 0;
    for (int b : best) {
        bestPaths.insert(index.files()[size_t(b)]->relativePath);
        // `ranked` is still in file-index order here, because rank passes it before its final
        // sort.
        top = std::max(top, ranked[size_t(b)].match);
    }
    QHash<QString, double> together;
    for (const QStringList& commit : history.commits()) {
        int hits = 0;
        for (const QString& path : commit)
            hits += bestPaths.contains(path) ? 1 : 0;
        if (hits == 0)
            continue;
        // Dividing is safe: a commit with a hit holds at least one path. Example: a 4-file commit
        // holding one best match gives each of its 3 other files 0.25.
        const double weight = 1.0 / double(commit.size());
        for (const QString& path : commit) {
            // Counts only when some other best match is in the commit. A best match alone in a
            // commit gets nothing from it, while two best matches in a 2-file commit give each
            // other 0.5.
            if (hits - (bestPaths.contains(path) ? 1 : 0) > 0)
                together[path] += weight;
        }
    }
    double most = 0;
    for (double v : std::as_const(together))
        most = std::max(most, v);
    if (most <= 0)
        return;
    // Scaled so the most co-changed file gets share * top. With share 0.6, a top match of 10 and
    // most at 1.5, a file at 1.5 gains 6 and one at 0.5 gains 2.
    for (Bm25Ranker::Ranked& r : ranked) {
        const auto it = together.constFind(index.files()[size_t(r.file)]->relativePath);
        if (it != together.cend())
            r.score += share * top * *it / most;
    }
}

// For a file at the root, lastIndexOf gives -1 and the view is empty, so all root files share one
// folder key.
QStringView folderOf(const QString& relativePath) {
    return QStringView(relativePath).left(std::max<qsizetype>(0, relativePath.lastIndexOf('/')));
}

} // namespace

QString Bm25Ranker::twinName(const QString& relativePath) {
    QString name = relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
    // Keeps the name up to its first dot, so "Order.test.ts" becomes "Order" before the prefix and
    // suffix checks.
    name.truncate(std::max<qsizetype>(1, name.indexOf(QLatin1Char('.'))));
    for (const char* prefix : {"test_", "tests_"}) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            name = name.mid(qsizetype(qstrlen(prefix)));
    }
    // "_test" in any case; "Test" only as a camelCase word, so "latest" stays whole.
    const std::pair<const char*, Qt::CaseSensitivity> suffixes[] = {
        {"_test", Qt::CaseInsensitive}, {"_tests", Qt::CaseInsensitive},
        {"_spec", Qt::CaseInsensitive}, {"Test", Qt::CaseSensitive},
        {"Tests", Qt::CaseSensitive},   {"Spec", Qt::CaseSensitive}};
    for (const auto& [suffix, cs] : suffixes) {
        const qsizetype n = qsizetype(qstrlen(suffix));
        // The size check keeps at least one character: "Test.java" stays "Test" and gives "test".
        if (name.size() > n && name.endsWith(QLatin1String(suffix), cs))
            name.chop(n);
    }
    return name.toLower();
}

// Document frequency counts each file with a posting for the term once. The +1 inside the log
// keeps every idf positive: with 100 files, a term in 1 file gets log(1 + 99.5/1.5) ≈ 4.21, and a
// term in all 100 about 0.005.
std::vector<double> Bm25Ranker::idf(const ProjectIndex& index, const QStringList& queryTerms) {
    const auto terms = hashes(queryTerms);
    std::vector<int> df(terms.size(), 0);
    for (const auto& file : index.files()) {
        for (size_t t = 0; t < terms.size(); ++t) {
            if (file->posting(terms[t]))
                ++df[t];
        }
    }
    const double n = double(index.files().size());
    std::vector<double> out;
    for (int d : df)
        out.push_back(std::log(1.0 + (n - d + 0.5) / (d + 0.5)));
    return out;
}

std::vector<Bm25Ranker::Ranked> Bm25Ranker::rank(const ProjectIndex& index,
                                                 const QStringList& queryTerms, RankWeights w,
                                                 const ChangeHistory* history) {
    const auto& files = index.files();
    const auto terms = hashes(queryTerms);
    const std::vector<double> termIdf = idf(index, queryTerms);
    std::vector<Ranked> ranked(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const IndexedFile& f = *files[i];
        double match = 0;
        // Per-field length normalisation: a length equal to the average gives 1. With pathB 0.3, a
        // path twice the average gives 1.3, so long paths are damped far less than long texts
        // (textB 0.75).
        const double pathNorm = 1 - w.pathB + w.pathB * f.pathLength / index.averagePathLength();
        const double textNorm = 1 - w.textB + w.textB * f.textLength / index.averageTextLength();
        for (size_t t = 0; t < terms.size(); ++t) {
            const TermPosting* p = f.posting(terms[t]);
            if (!p)
                continue;
            // A path hit counts pathWeight times a text hit. Example: a path of average length
            // holding the term once, with no text hits, gives tf = 4; with k1 = 2 the term adds
            // idf * 4 * 3 / 6 = 2 * idf, and however large tf grows it stays below 3 * idf.
            const double tf = w.pathWeight * p->pathCount / pathNorm + p->textCount / textNorm;
            match += termIdf[t] * tf * (w.k1 + 1) / (tf + w.k1);
        }
        // The prior goes into score but not into match, so match stays 0 for every file no term
        // reached.
        const double prior = w.prior * f.pathPrior / kHighestPathScore;
        ranked[i] = {int(i), match + prior, match};
    }
    // With no terms every match is 0: only the prior orders the files and no boosts apply.
    if (terms.empty())
        return sortedBest(std::move(ranked));

    // Follow the imports of the best matches, both ways.
    std::vector<int> best;
    // Best matches are taken in score order, stopping at the first file without a match or at
    // boostSources files.
    for (const Ranked& r : sortedBest(ranked)) {
        if (r.match <= 0 || int(best.size()) >= w.boostSources)
            break;
        best.push_back(r.file);
    }
    if (best.empty())
        return sortedBest(std::move(ranked));
    const ImportGraph& graph = index.imports();
    std::vector<double> boost(files.size(), 0);
    QSet<QString> bestNames;
    QSet<int> bestSet;
    // Forward imports: each file a best match imports gets importBoost times that match, the
    // largest over all best matches. Best matches themselves are not left out here.
    for (int b : best) {
        bestSet.insert(b);
        for (const QString& name : graph.namesOf(b))
            bestNames.insert(name);
        for (const QString& key : files[size_t(b)]->importKeys) {
            for (int target : graph.resolve(key))
                boost[size_t(target)] =
                    std::max(boost[size_t(target)], w.importBoost * ranked[size_t(b)].match);
        }
    }
    // Reverse imports: a file that imports a best match under one of its names is lifted by that
    // target's match. This does not apply where the key resolves to the importing file itself.
    for (const QString& name : std::as_const(bestNames)) {
        for (int i : graph.importersOf(name)) {
            for (const QString& key : files[size_t(i)]->importKeys) {
                if (ImportGraph::lookupName(key) != name)
                    continue;
                for (int target : graph.resolve(key)) {
                    if (bestSet.contains(target) && target != i)
                        boost[size_t(i)] = std::max(boost[size_t(i)],
                                                    w.importBoost * ranked[size_t(target)].match);
                }
            }
        }
    }
    // A best match's tests, or the code a matching test covers.
    QHash<QString, double> twins;
    // A file sharing a best match's twinName gets siblingBoost times that match. Best matches
    // themselves are skipped below.
    for (int b : best) {
        const QString& name = files[size_t(b)]->twinName;
        twins[name] = std::max(twins.value(name), w.siblingBoost * ranked[size_t(b)].match);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (bestSet.contains(int(i)))
            continue;
        if (const auto it = twins.constFind(files[i]->twinName); it != twins.cend())
            boost[i] = std::max(boost[i], *it);
    }
    // The other files of a best match's folder: a change seldom stays in one file of it.
    QHash<QStringView, double> folders;
    // The same for folders, with folderBoost. The QStringView keys point into the index's paths,
    // which stay alive for the whole call.
    for (int b : best) {
        const QStringView folder = folderOf(files[size_t(b)]->relativePath);
        folders[folder] = std::max(folders.value(folder), w.folderBoost * ranked[size_t(b)].match);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (bestSet.contains(int(i)))
            continue;
        if (const auto it = folders.constFind(folderOf(files[i]->relativePath));
            it != folders.cend())
            boost[i] = std::max(boost[i], *it);
    }
    // Each file gets only its largest boost. With a match of 10 and the default weights, a file
    // that is both an import (3.5) and a folder neighbour (4) gains 4, not 7.5.
    for (size_t i = 0; i < files.size(); ++i)
        ranked[i].score += boost[i];
    // Co-change is skipped without a history or when coChange is 0.
    if (history && w.coChange > 0) {
        // The best files after the boosts: a test or a neighbour lifted among them counts too.
        std::vector<int> sources;
        for (const Ranked& r : sortedBest(ranked)) {
            if (r.match <= 0 || int(sources.size()) >= w.boostSources)
                break;
            sources.push_back(r.file);
        }
        addCoChange(ranked, index, sources, *history, w.coChange);
    }
    return sortedBest(std::move(ranked));
}

// Both fields are pooled: their counts are summed and their lengths are normalised against the sum
// of the two averages. score and match hold the same value.
std::vector<Bm25Ranker::Ranked> Bm25Ranker::rankPlain(const ProjectIndex& index,
                                                      const QStringList& queryTerms) {
    // The textbook constants, so that the baseline owes nothing to the deep ranking's tuning.
    constexpr double k1 = 1.2;
    constexpr double b = 0.75;
    const auto& files = index.files();
    const auto terms = hashes(queryTerms);
    const std::vector<double> termIdf = idf(index, queryTerms);
    const double avg = index.averagePathLength() + index.averageTextLength();
    std::vector<Ranked> ranked(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const IndexedFile& f = *files[i];
        const double norm = 1 - b + b * (f.pathLength + f.textLength) / avg;
        double score = 0;
        for (size_t t = 0; t < terms.size(); ++t) {
            if (const TermPosting* p = f.posting(terms[t])) {
                const double tf = (p->pathCount + p->textCount) / norm;
                score += termIdf[t] * tf * (k1 + 1) / (tf + k1);
            }
        }
        ranked[i] = {int(i), score, score};
    }
    return sortedBest(std::move(ranked));
}
