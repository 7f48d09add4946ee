// Recall of the project snapshot on real work. Each case is a commit of a public repository: its
// parent tree is the project, its subject the request, and the files it modified that the deep
// read may hold (files of an accepted kind outside skipped and ignored folders) the answer.
// Prints, per repository and in all, the share of answer files that each snapshot holds:
//   Balanced  the quick snapshot (path rules, sixteen suffixes), request as relevance hint;
//   Deep      the deep read;
//   BM25      plain BM25 (textbook constants) of the request's words over path and text of the
//             same candidates, the same 32-file and 430,000-character budget, no pairs, prior,
//             boost, manifest or excerpt.
// "Balanced (own kinds)" counts only the answer files the quick snapshot could ever hold.
// --verbose prints each case; --misses each answer file the deep read left out, with its rank
// (and, with --held, every file the deep read sent, with its score and match); --sweep the deep
// recall under other weights.
//
// The trees come from make-recall-trees.sh (run it first; this program fetches nothing):
//   bench/projects/make-recall-trees.sh /work/bench-data/recall 30 name=GIT_DIR ...
//   ninja -C build bench_recall && build/bench/projects/bench_recall /work/bench-data/recall

#include "platform/LocalFileSystem.h"
#include "services/projects/Bm25Ranker.h"
#include "services/projects/ChangeHistory.h"
#include "services/projects/DeepSnapshotLoader.h"
#include "services/projects/FileService.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ProjectIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Tally {
    int answers = 0;
    int quickAnswers = 0;
    int balanced = 0;
    int balancedOwn = 0;
    int deep = 0;
    int plain = 0;
    int cases = 0;

    void add(const Tally& o) {
        answers += o.answers;
        quickAnswers += o.quickAnswers;
        balanced += o.balanced;
        balancedOwn += o.balancedOwn;
        deep += o.deep;
        plain += o.plain;
        cases += o.cases;
    }
};

// Whether the quick snapshot could ever hold a file: its suffixes, depth and skipped folders.
bool quickMayHold(const QString& path) {
    const QStringList parts = path.split('/');
    if (parts.size() - 1 > FileService::kMaxDepth || !FileService::hasAcceptedSuffix(parts.last()))
        return false;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (FileService::skipDir(parts[i]))
            return false;
    }
    return true;
}

int held(const QStringList& answers, const QStringList& names) {
    const QSet<QString> in(names.begin(), names.end());
    int n = 0;
    for (const QString& a : answers)
        n += in.contains(a) ? 1 : 0;
    return n;
}

double percent(int part, int whole) {
    return whole == 0 ? 0 : 100.0 * part / whole;
}

void printRow(const QString& name, const Tally& t) {
    std::printf("%-12s %5d %7d   %8.1f %%   %8.1f %%   %8.1f %%   %8.1f %% (%d)\n",
                qPrintable(name), t.cases, t.answers, percent(t.balanced, t.answers),
                percent(t.deep, t.answers), percent(t.plain, t.answers),
                percent(t.balancedOwn, t.quickAnswers), t.quickAnswers);
}

// --sweep: the deep recall under other ranking weights, to see how sensitive the figure is.
std::vector<RankWeights> sweepWeights() {
    std::vector<RankWeights> out;
    for (double folder : {0.0, 0.4, 0.6})
        for (double sibling : {0.0, 0.5})
            for (double boost : {0.2, 0.35})
                for (int sources : {8, 16}) {
                    RankWeights w;
                    w.folderBoost = folder;
                    w.siblingBoost = sibling;
                    w.importBoost = boost;
                    w.boostSources = sources;
                    out.push_back(w);
                }
    return out;
}

std::vector<int> g_sweepHits;
bool g_misses = false;
bool g_held = false;

Tally runCase(const QString& dir, bool verbose, bool sweep) {
    Tally t;
    QFile file(dir + QStringLiteral("/case.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return t;
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return t;
    const QString request = lines.takeFirst();
    const QString tree = dir + QStringLiteral("/tree");
    const FileSystem& fs = *LocalFileSystem::shared();

    const auto index = ProjectIndex::refresh(tree, fs);
    QStringList answers;
    for (const QString& path : lines) {
        if (index->find(path) >= 0)
            answers << path;
    }
    if (answers.isEmpty())
        return t;
    QStringList quickAnswers;
    for (const QString& a : answers) {
        if (quickMayHold(a))
            quickAnswers << a;
    }
    const LoadedProject balanced = FileService::loadProjectSnapshotNow(tree, request, fs);
    // The commits before the case's own, kept beside its tree (make-recall-trees.sh): the deep
    // read takes the project's history from git, which the trees do not carry.
    QFile historyFile(dir + QStringLiteral("/history.txt"));
    const ChangeHistory history =
        historyFile.open(QIODevice::ReadOnly)
            ? ChangeHistory::parse(QString::fromUtf8(historyFile.readAll()))
            : ChangeHistory();
    const QStringList deepTerms = IdentifierTokenizer::queryTerms(request);
    const LoadedProject deep = FileService::buildFromRaw(DeepSnapshotLoader::select(
        *index, Bm25Ranker::rank(*index, deepTerms, {}, &history), deepTerms, fs));
    const QStringList terms = IdentifierTokenizer::queryTerms(request);
    const QStringList words = IdentifierTokenizer::queryWords(request);
    const FileTexts plain = DeepSnapshotLoader::select(*index, Bm25Ranker::rankPlain(*index, words),
                                                       words, fs, {false, false});
    if (sweep) {
        const auto grid = sweepWeights();
        g_sweepHits.resize(grid.size(), 0);
        for (size_t k = 0; k < grid.size(); ++k) {
            QStringList names;
            for (const auto& f : DeepSnapshotLoader::select(
                     *index, Bm25Ranker::rank(*index, terms, grid[k], &history), terms, fs))
                names << f.first;
            g_sweepHits[k] += held(answers, names);
        }
    }
    QStringList plainNames;
    for (const auto& f : plain)
        plainNames << f.first;

    t.cases = 1;
    t.answers = int(answers.size());
    t.quickAnswers = int(quickAnswers.size());
    t.balanced = held(answers, balanced.fileNames);
    t.balancedOwn = held(quickAnswers, balanced.fileNames);
    t.deep = held(answers, deep.fileNames);
    t.plain = held(answers, plainNames);
    if (g_misses) {
        const auto ranking = Bm25Ranker::rank(*index, terms, {}, &history);
        qsizetype chars = 0;
        for (const auto& f : deep.files)
            chars += f.second.size();
        std::printf("  %s | %s | terms %s | files %lld chars %lld\n",
                    qPrintable(QFileInfo(dir).fileName()), qPrintable(request),
                    qPrintable(terms.join(',')), qlonglong(deep.fileNames.size()),
                    qlonglong(chars));
        if (g_held)
            for (const QString& name : deep.fileNames) {
                const int at = index->find(name);
                const auto it = std::find_if(ranking.begin(), ranking.end(),
                                             [at](const auto& r) { return r.file == at; });
                std::printf("      %s %-70s score %.2f match %.2f\n",
                            answers.contains(name) ? "HIT " : "    ", qPrintable(name),
                            it != ranking.end() ? it->score : 0.0,
                            it != ranking.end() ? it->match : 0.0);
            }
        for (const QString& a : answers) {
            if (deep.fileNames.contains(a))
                continue;
            const int at = index->find(a);
            int pos = -1;
            for (size_t k = 0; k < ranking.size(); ++k)
                if (ranking[k].file == at)
                    pos = int(k);
            const auto& f = *index->files()[size_t(at)];
            std::printf("      miss %-70s rank %5d score %.2f match %.2f size %lld read %d\n",
                        qPrintable(a), pos, ranking[size_t(pos)].score, ranking[size_t(pos)].match,
                        qlonglong(f.stamp.size), int(f.contentRead));
        }
    }
    if (verbose)
        std::printf("  %s | %s | answers %lld: deep %d, bm25 %d, balanced %d\n",
                    qPrintable(QFileInfo(dir).fileName()), qPrintable(request),
                    qlonglong(answers.size()), t.deep, t.plain, t.balanced);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: bench_recall DATA_DIR [--verbose] [--misses [--held]] [--sweep]\n");
        return 2;
    }
    const bool verbose = args.contains(QStringLiteral("--verbose"));
    const bool sweep = args.contains(QStringLiteral("--sweep"));
    g_misses = args.contains(QStringLiteral("--misses"));
    g_held = args.contains(QStringLiteral("--held"));
    const QString data = args.at(1);
    std::printf("%-12s %5s %7s   %10s   %10s   %10s   %s\n", "repository", "cases", "answers",
                "Balanced", "Deep", "BM25", "Balanced (own kinds)");
    Tally all;
    for (const QString& repo : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Tally t;
        const QString repoDir = data + '/' + repo;
        for (const QString& c : QDir(repoDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            t.add(runCase(repoDir + '/' + c, verbose, sweep));
        printRow(repo, t);
        all.add(t);
    }
    printRow(QStringLiteral("all"), all);
    const auto grid = sweepWeights();
    for (size_t k = 0; sweep && k < grid.size(); ++k)
        std::printf("folder %.1f sibling %.1f importBoost %.2f sources %2d: deep %.1f %%\n",
                    grid[k].folderBoost, grid[k].siblingBoost, grid[k].importBoost,
                    grid[k].boostSources, percent(g_sweepHits[k], all.answers));
    return 0;
}
