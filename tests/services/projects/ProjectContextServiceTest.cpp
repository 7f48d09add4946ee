/*
 * Exercises ProjectContextService over the "project_contexts" box of a SqliteBoxStore in a
 * temporary directory, with a clock that moves only when told to. Records are keyed by
 * ProjectContext::stablePathHash. link sets stack and file names, observe derives them from file
 * texts, and recordAnalysis counts an analysis. The tests check which fields survive a relink,
 * migration from the legacy key, a preview that writes nothing, lenient reading of damaged
 * records, and counts kept across two connections.
 */
#include "services/projects/ProjectContextService.h"

#include "models/ProjectKey.h"
#include "platform/SqliteBoxStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::await;

namespace {

// Time stands still until `advance`, so stored dates can be compared exactly with `now()`.
class SteppingClock final : public Clock {
public:
    LocalDateTime now() const override { return m_now; }
    // Seconds are turned into milliseconds: advance(60) adds 60000 ms.
    void advance(qint64 seconds) { m_now = m_now.addMSecs(seconds * 1000); }

private:
    // A fixed, nonzero start makes dates repeatable between runs.
    LocalDateTime m_now = LocalDateTime::fromMicrosSinceEpoch(1'780'000'000'000'000);
};

class ProjectContextServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body.
        auto opened = SqliteBoxStore::open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        store = std::move(opened.value());
        box = store->box(QStringLiteral("project_contexts"));
        service = std::make_unique<ProjectContextService>(box, clock);
    }

    // Members are destroyed in reverse order. The service goes before the clock and box it was
    // given, and the store before its directory is removed.
    testing_support::TempDir dir;
    std::unique_ptr<SqliteBoxStore> store;
    Box box;
    SteppingClock clock;
    std::unique_ptr<ProjectContextService> service;
};

TEST(ProjectKeyForm, StablePathHash) {
    // The key is 40 lowercase characters. Surrounding spaces are trimmed and backslashes are read
    // as slashes, but a trailing slash gives a different key.
    const QString key = ProjectContext::stablePathHash("/Users/a/app");
    EXPECT_EQ(key.size(), 40);
    EXPECT_EQ(key, key.toLower());
    EXPECT_EQ(ProjectContext::stablePathHash(" /Users/a/app "), key);
    EXPECT_EQ(ProjectContext::stablePathHash("\\Users\\a\\app"), key);
    EXPECT_NE(ProjectContext::stablePathHash("/Users/a/app/"), key);
    // The display name is the last path part, a trailing separator is ignored, and a name with no
    // separator is returned as is.
    EXPECT_EQ(ProjectContext::displayNameOf("/Users/a/app/"), "app");
    EXPECT_EQ(ProjectContext::displayNameOf("C:\\code\\site"), "site");
    EXPECT_EQ(ProjectContext::displayNameOf("plain"), "plain");
}

TEST_F(ProjectContextServiceTest, LinkTwiceKeepsDatesCountAndOnboardingFlag) {
    const auto first = await(service->link("/w/app", "React", {"a.tsx"}, true));
    // recordAnalysis returns the updated record, which holds the new lastAnalyzedAt.
    const auto counted = service->recordAnalysis(first);
    clock.advance(60);
    // Relinking a minute later keeps firstSeenAt, lastAnalyzedAt and the count. A
    // linkedAtOnboarding that was true stays true even when false is passed, while stack and file
    // names are replaced.
    const auto again = await(service->link("/w/app", "Next.js", {"b.tsx"}, false));
    EXPECT_EQ(again.firstSeenAt(), first.firstSeenAt());
    EXPECT_EQ(again.lastAnalyzedAt(), counted.lastAnalyzedAt());
    EXPECT_EQ(again.totalAnalysesCount(), 1);
    EXPECT_TRUE(again.linkedAtOnboarding());
    EXPECT_EQ(again.detectedStack(), "Next.js");
    EXPECT_EQ(again.fileNames(), QStringList({"b.tsx"}));
    EXPECT_EQ(service->get("/w/app"), again);
}

TEST_F(ProjectContextServiceTest, LinkingWithAnUnknownStackKeepsTheKnownOne) {
    struct Case {
        const char* before; // none: not linked yet
        const char* linkedWith;
        const char* after;
    };
    // `before` is the stack of an earlier onboarding link. "Unknown" never overwrites a known
    // stack, while any detected stack replaces it.
    const Case cases[] = {
        {"Next.js + Tailwind", "Unknown", "Next.js + Tailwind"}, // "Choose folder..." again
        {"Next.js + Tailwind", "Flutter", "Flutter"},            // a detected stack replaces
        {"Unknown", "Unknown", "Unknown"},
        {"Unknown", "Vue", "Vue"},
        {nullptr, "Unknown", "Unknown"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString path = QStringLiteral("/w/case%1").arg(i++);
        if (c.before)
            await(service->link(path, c.before, {"a.tsx"}, true));
        const auto linked = await(service->link(path, c.linkedWith, {}, false));
        EXPECT_EQ(linked.detectedStack(), c.after) << path.toStdString();
        ASSERT_TRUE(service->get(path));
        EXPECT_EQ(service->get(path)->detectedStack(), c.after) << path.toStdString();
        // linkedAtOnboarding is true exactly when the earlier link passed true.
        EXPECT_EQ(linked.linkedAtOnboarding(), c.before != nullptr);
    }
}

TEST_F(ProjectContextServiceTest, ObserveThenRecordAnalysis) {
    // The stack "React" comes from the package.json text. File names follow the given order, and
    // an observed record is not marked as linked at onboarding.
    const auto observed = await(
        service->observe({{"package.json", R"({"react": "18"})"}, {"src/App.tsx", ""}}, "/w/new"));
    EXPECT_FALSE(observed.linkedAtOnboarding());
    EXPECT_EQ(observed.totalAnalysesCount(), 0);
    EXPECT_EQ(observed.detectedStack(), "React");
    EXPECT_EQ(observed.fileNames(), QStringList({"package.json", "src/App.tsx"}));
    clock.advance(5);
    service->recordAnalysis(observed);
    const auto stored = service->get("/w/new");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->totalAnalysesCount(), 1);
    // recordAnalysis stamps the time after the 5 s advance, not the observe time.
    EXPECT_EQ(stored->lastAnalyzedAt(), clock.now());
}

TEST_F(ProjectContextServiceTest, LegacyRecordMigratesOnGetAndIsFoundByLegacyHash) {
    const QString path = "/w/old";
    const QString legacy = projectKey::legacyKey(path);
    // A record stored under the legacy key, which gives the path hash nothing to find.
    box.put(legacy, Json{{"projectPath", "/w/old"}, {"totalAnalysesCount", 4}});

    // getByHash finds the record by the legacy key itself without moving it.
    const auto byLegacyHash = service->getByHash(legacy);
    ASSERT_TRUE(byLegacyHash);
    EXPECT_EQ(byLegacyHash->totalAnalysesCount(), 4);
    EXPECT_TRUE(box.contains(legacy)) << "getByHash moves nothing";

    // get migrates the record to the stable hash, keeps its count of 4, and removes the legacy
    // entry.
    const auto got = service->get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->totalAnalysesCount(), 4);
    EXPECT_FALSE(box.contains(legacy));
    EXPECT_TRUE(box.contains(ProjectContext::stablePathHash(path)));
    EXPECT_EQ(service->getByHash(got->pathHash())->projectPath(), path);
}

// Covers a new path, an already linked path, and a path that has only a legacy record.
TEST_F(ProjectContextServiceTest, PreviewObserveForeseesObserveWithoutWriting) {
    const FileTexts files{{"package.json", R"({"dependencies": {"next": "14"}})"},
                          {"app/page.tsx", ""}};
    const QString legacyPath = "/w/old";
    box.put(projectKey::legacyKey(legacyPath),
            Json{{"projectPath", "/w/old"}, {"detectedStack", "Vue"}, {"totalAnalysesCount", 4}});
    await(service->link("/w/linked", "Next.js + Tailwind", {}, true));
    for (const QString& path :
         {QStringLiteral("/w/new"), QStringLiteral("/w/linked"), legacyPath}) {
        SCOPED_TRACE(path.toStdString());
        const auto before = box.entries();
        // The preview must leave every box entry unchanged, then match what observe actually
        // returns for the same files and path.
        const ProjectContext preview = service->previewObserve(files, path);
        EXPECT_EQ(box.entries(), before);
        EXPECT_EQ(preview, await(service->observe(files, path)));
    }
    // The count of 4 from the legacy record shows in the preview as well.
    EXPECT_EQ(service->previewObserve(files, legacyPath).totalAnalysesCount(), 4);
}

TEST_F(ProjectContextServiceTest, AllSortsNewestFirstAndSkipsDamagedRecords) {
    // An empty box gives an empty list.
    EXPECT_TRUE(service->all().isEmpty());
    await(service->link("/w/one", "Unknown", {}));
    clock.advance(10);
    await(service->link("/w/two", "Unknown", {}));
    // These three records are skipped by all(): a non-string path, non-string file names, and a
    // value that is not a map.
    box.put(QStringLiteral("broken"), Json{{"projectPath", 12}});
    box.put(QStringLiteral("names"), Json{{"projectPath", "/w/x"}, {"fileNames", {1, 2}}});
    box.put(QStringLiteral("scalar"), Json("not a map"));
    // A second entry with the same path: the one read later wins.
    box.put(QStringLiteral("zz-dup"),
            Json{{"projectPath", "/w/one"},
                 {"lastAnalyzedAt", clock.now().addMSecs(1000).toIsoString().toStdString()},
                 {"detectedStack", "Vue"}});
    // "/w/one" was linked at t0 and "/w/two" at t0+10 s, but the duplicate sets "/w/one" to t0+11
    // s. So "/w/one" sorts first, with the duplicate's stack "Vue".
    const auto all = service->all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).projectPath(), "/w/one");
    EXPECT_EQ(all.at(0).detectedStack(), "Vue");
    EXPECT_EQ(all.at(1).projectPath(), "/w/two");
    // A damaged record is not returned by getByHash either.
    EXPECT_FALSE(service->getByHash("broken"));
}

TEST_F(ProjectContextServiceTest, MinimalMapReadsDefaults) {
    // Only projectPath is stored, so every other field must take its default.
    box.put(ProjectContext::stablePathHash("/w/min"), Json{{"projectPath", "/w/min"}});
    const auto got = service->get("/w/min");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->detectedStack(), "Unknown");
    EXPECT_TRUE(got->fileNames().isEmpty());
    EXPECT_EQ(got->totalAnalysesCount(), 0);
    EXPECT_FALSE(got->linkedAtOnboarding());
    // Missing dates default to the clock's current time.
    EXPECT_EQ(got->firstSeenAt(), clock.now());
    EXPECT_EQ(got->lastAnalyzedAt(), clock.now());
}

TEST_F(ProjectContextServiceTest, MapFormKeys) {
    const auto c = await(service->link("/w/app", "React", {"a"}, false));
    const Json map = *box.get(c.pathHash());
    QStringList keys;
    // items() walks the stored map, so this checks the key order the service writes.
    for (const auto& [k, v] : map.items())
        keys << QString::fromStdString(k);
    EXPECT_EQ(keys, QStringList({"projectPath", "detectedStack", "fileNames", "firstSeenAt",
                                 "lastAnalyzedAt", "totalAnalysesCount", "linkedAtOnboarding"}));
    // Both dates are in the map, so the default LocalDateTime passed to fromMap is never used.
    EXPECT_EQ(ProjectContext::fromMap(map, LocalDateTime()), c);
}

// Two windows (two connections) analysing one project at the same time: each observes before
// either counts, and each count still lands; a later link or observe keeps the counts made.
TEST_F(ProjectContextServiceTest, InterleavedAnalysesOfOneProjectLoseNoCount) {
    // A second connection to the same database file, with its own service over the same box name
    // and the shared clock.
    auto other = std::move(SqliteBoxStore::open(dir.path()).value());
    ProjectContextService second(other->box(QStringLiteral("project_contexts")), clock);
    const QString path = QStringLiteral("/Users/a/app");
    const FileTexts files{{QStringLiteral("package.json"), QStringLiteral("{}")}};

    // Both a and b are observed with a count of 0, before either analysis is recorded.
    const ProjectContext a = await(service->observe(files, path));
    const ProjectContext b = await(second.observe(files, path));
    service->recordAnalysis(a);
    const ProjectContext late = await(second.observe(files, path)); // read before the count
    (void)late;
    second.recordAnalysis(b);
    // b still holds 0, so the result 2 shows that recordAnalysis adds one to the stored count
    // rather than writing b's count plus one.
    EXPECT_EQ(service->get(path)->totalAnalysesCount(), 2);

    // A link made from a record read before the counts keeps them too.
    await(second.link(path, QStringLiteral("Next.js"), {}, true));
    const auto record = service->get(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->totalAnalysesCount(), 2);
    EXPECT_TRUE(record->linkedAtOnboarding());
    EXPECT_EQ(record->detectedStack(), QStringLiteral("Next.js"));
}

} // namespace
