#include "services/projects/ChangeHistory.h"
#include "services/projects/Bm25Ranker.h"
#include "services/projects/IdentifierTokenizer.h"
#include "services/projects/ProjectIndex.h"

#include "platform/LocalFileSystem.h"

#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

bool git(const QString& dir, QStringList arguments) {
    QProcess p;
    p.start(QStringLiteral("git"),
            QStringList{QStringLiteral("-C"), dir, QStringLiteral("-c"),
                        QStringLiteral("user.name=Test"), QStringLiteral("-c"),
                        QStringLiteral("user.email=test@example.invalid")} +
                arguments);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

int rankOf(const ProjectIndex& index, const std::vector<Bm25Ranker::Ranked>& ranked,
           const QString& path) {
    for (size_t i = 0; i < ranked.size(); ++i)
        if (index.files()[size_t(ranked[i].file)]->relativePath == path)
            return int(i);
    return -1;
}

} // namespace

TEST(ChangeHistory, ParsesCommitsNewestFirstUpToTheLimit) {
    const QString log = QStringLiteral("--\n\na.py\nsrc/b.py\n--\n\nc.go\n--\n\nd.rs\n");
    const ChangeHistory all = ChangeHistory::parse(log);
    ASSERT_EQ(all.commits().size(), 3u);
    EXPECT_EQ(all.commits()[0], (QStringList{"a.py", "src/b.py"}));
    EXPECT_EQ(all.commits()[2], QStringList{"d.rs"});
    EXPECT_EQ(ChangeHistory::parse(log, 2).commits().size(), 2u);
    EXPECT_TRUE(ChangeHistory::parse(QString()).isEmpty());
}

TEST(ChangeHistory, AFolderThatIsNoRepositoryHasNone) {
    TempDir dir;
    dir.write("a.py", "x = 1\n");
    EXPECT_TRUE(ChangeHistory::read(dir.path()).isEmpty());
    EXPECT_TRUE(ProjectIndex::refresh(dir.path(), *LocalFileSystem::shared())->history().isEmpty());
}

TEST(ChangeHistory, FilesChangedWithTheBestMatchRankAboveTheirLikes) {
    // Two files the request does not name: the one that changed along with the invoice code
    // comes first, once the project's history is read.
    TempDir dir;
    dir.write("billing/invoice.py", "def total_invoice(): pass\n");
    dir.write("shared/rundung_ö.py", "def round_half(x): return x\n");
    dir.write("shared/colours.py", "def shade(x): return x\n");
    ASSERT_TRUE(git(dir.path(), {"init", "-q"}));
    ASSERT_TRUE(git(dir.path(), {"add", "."}));
    ASSERT_TRUE(git(dir.path(), {"commit", "-q", "-m", "start"}));
    for (int i = 0; i < 3; ++i) {
        dir.write("billing/invoice.py",
                  QStringLiteral("def total_invoice(): return %1\n").arg(i).toUtf8());
        dir.write("shared/rundung_ö.py",
                  QStringLiteral("def round_half(x): return x + %1\n").arg(i).toUtf8());
        ASSERT_TRUE(git(dir.path(), {"commit", "-q", "-am", QStringLiteral("change %1").arg(i)}));
    }
    const auto index = ProjectIndex::refresh(dir.path(), *LocalFileSystem::shared());
    ASSERT_EQ(index->history().commits().size(), 4u);
    const QStringList terms = IdentifierTokenizer::queryTerms("invoice total is wrong");
    const auto withHistory = Bm25Ranker::rank(*index, terms, {}, &index->history());
    EXPECT_EQ(rankOf(*index, withHistory, "billing/invoice.py"), 0);
    EXPECT_LT(rankOf(*index, withHistory, "shared/rundung_ö.py"),
              rankOf(*index, withHistory, "shared/colours.py"));
    const auto without = Bm25Ranker::rank(*index, terms);
    EXPECT_EQ(without[1].score, without[2].score);
}
