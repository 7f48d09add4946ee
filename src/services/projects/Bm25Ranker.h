#pragma once

#include "services/projects/ChangeHistory.h"
#include "services/projects/ProjectIndex.h"

#include <QStringList>

#include <vector>

// The knobs of the deep ranking.
struct RankWeights {
    double k1 = 2.0;
    double pathB = 0.3;
    double textB = 0.75;
    double pathWeight = 4.0;
    double prior = 0.6;        // at the highest path score
    double importBoost = 0.35; // share of the importing/imported best match's score
    int boostSources = 16;     // best matches whose imports are followed
    double siblingBoost = 0.5; // share for a best match's test or source twin (x.go, x_test.go)
    double folderBoost = 0.4;  // share for a file in the folder of a best match
    double coChange = 0.6;     // for the file most often changed together with a best match
};

// Ranks the files of a ProjectIndex for a request. The deep ranking is BM25 over two fields (the
// path counts more than the text), plus a small prior from the path rules of the quick snapshot
// and a boost for the neighbours of the best matches: the files they import or are imported by,
// their tests (or the code a matching test covers), and the other files of their folders.
class Bm25Ranker {
public:
    struct Ranked {
        int file = 0;     // index into ProjectIndex::files()
        double score = 0; // final score
        double match = 0; // the query's own part, 0 when no term matched
    };

    // All files, best first; ties keep the index order.
    // With a history, the files that recent commits changed together with the best matches are
    // boosted as well.
    static std::vector<Ranked> rank(const ProjectIndex& index, const QStringList& queryTerms,
                                    RankWeights weights = {},
                                    const ChangeHistory* history = nullptr);
    // Plain BM25 over path and text as one field: no prior, no boost, no field weights.
    static std::vector<Ranked> rankPlain(const ProjectIndex& index, const QStringList& queryTerms);

    // The name a file and its tests share: "order_test.go", "test_order.py" and
    // "Order.test.ts" all give "order".
    static QString twinName(const QString& relativePath);

    // Inverse document frequency of each query term, in the order given.
    static std::vector<double> idf(const ProjectIndex& index, const QStringList& queryTerms);
};
