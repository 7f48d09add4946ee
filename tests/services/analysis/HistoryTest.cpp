/*
 * Tests prompt history, favourites, retention, and the trace and preference records stored with
 * each entry. Everything is backed by a SqliteBoxStore opened in a fresh temporary directory per
 * test. A box is a named, keyed collection of Json records. HistoryService sits on the
 * prompt_history box through HiveHistoryStore, FavoritesService uses the favorites box, and
 * historyRetention::apply deletes from both together. Because all state lives in the boxes, a
 * service built anew with history() sees what earlier ones wrote.
 */
#include "models/ProjectKey.h"
#include "platform/SqliteBoxStore.h"
#include "services/stores/FavoritesService.h"
#include "services/stores/HistoryRetention.h"
#include "services/stores/HistoryService.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A fixed base time keeps timestamps the same on every run.
const LocalDateTime kBase = LocalDateTime::fromMicrosSinceEpoch(1'760'000'000'000'000);

PromptHistoryEntry entry(const QString& project, int minute) {
    PromptHistoryEntry e;
    e.projectPathHash = project;
    e.roughPrompt = QStringLiteral("request %1").arg(minute);
    e.improvedPrompt = QStringLiteral("prompt %1").arg(minute);
    // The minute sets the time order. The extra 250 µs gives the timestamp a sub-millisecond part,
    // which the favourite-key test relies on.
    e.timestamp = kBase.addMicros(qint64(minute) * 60'000'000 + 250);
    return e;
}

QStringList roughs(const QList<PromptHistoryEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.roughPrompt;
    return out;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = SqliteBoxStore::open(dir.path());
        // An ASSERT inside SetUp stops the test before it can use a store that failed to open.
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        store = std::move(opened.value());
    }
    Box box(const char* name) { return store->box(QLatin1String(name)); }
    // Each call builds a new service over the same box, so no history state is held outside the
    // box.
    HistoryService history() { return HistoryService(HiveHistoryStore(box("prompt_history"))); }

    testing_support::TempDir dir;
    std::unique_ptr<SqliteBoxStore> store;
};

TEST_F(HistoryTest, KeepsTheFiveNewestPerProject) {
    auto service = history();
    service.add(entry("b", 100));
    for (int m : {5, 1, 4, 2, 3})
        service.add(entry("a", m));
    service.add(entry("b", 101));
    service.add(entry("a", 6));
    // Project a got six entries in scrambled order, and adding the sixth dropped request 1, the
    // earliest. allFor lists the kept five oldest first, and project b's entries are counted
    // separately and left alone.
    EXPECT_EQ(roughs(service.allFor("a")),
              (QStringList{"request 2", "request 3", "request 4", "request 5", "request 6"}));
    EXPECT_EQ(roughs(service.allFor("b")), (QStringList{"request 100", "request 101"}));
    // recentFor keeps the last three of that oldest-first list.
    EXPECT_EQ(roughs(service.recentFor("a")), (QStringList{"request 4", "request 5", "request 6"}));
    EXPECT_EQ(roughs(service.recentFor("b")), (QStringList{"request 100", "request 101"}));
    // allEntries spans all projects and puts the newest entry, minute 101, first.
    EXPECT_EQ(roughs(service.allEntries()).first(), "request 101");
    EXPECT_EQ(service.allEntries().size(), 7);
    // Only the capped entry left the box; the newest was stored last.
    EXPECT_EQ(roughs(HiveHistoryStore(box("prompt_history")).all()),
              (QStringList{"request 100", "request 5", "request 4", "request 2", "request 3",
                           "request 101", "request 6"}));

    // An entry older than the five kept ones still goes in, the oldest stored one goes out.
    service.add(entry("a", 0));
    // Request 2 goes although request 0 is older: request 0 is the new arrival, and request 2 is
    // the earliest of the entries already stored.
    EXPECT_EQ(roughs(service.allFor("a")),
              (QStringList{"request 0", "request 3", "request 4", "request 5", "request 6"}));
}

TEST_F(HistoryTest, RekeysLegacyEntriesAndLeavesEqualHashesAlone) {
    const QString path = QStringLiteral("/home/me/shop");
    auto service = history();
    // legacyKey and stablePathHash derive two different keys from one path. migrateLegacyKey moves
    // entries from the first key to the second and leaves other projects alone.
    service.add(entry(projectKey::legacyKey(path), 1));
    service.add(entry("other", 2));
    service.migrateLegacyKey(path);
    EXPECT_EQ(roughs(service.allFor(projectKey::stablePathHash(path))), QStringList{"request 1"});
    EXPECT_TRUE(service.allFor(projectKey::legacyKey(path)).isEmpty());

    // Equal hashes: the box is not rewritten, so an unreadable row stays where it was.
    box("prompt_history").put(BoxKey(qint64(99)), Json("not a map"));
    service.rekeyProject("other", "other");
    EXPECT_TRUE(box("prompt_history").contains(BoxKey(qint64(99))));
    // The unreadable row is skipped when entries are read, so only the two real entries count.
    EXPECT_EQ(service.allEntries().size(), 2);
    service.clearAll();
    // clearAll removes the unreadable row as well.
    EXPECT_TRUE(box("prompt_history").entries().isEmpty());
}

TEST_F(HistoryTest, RecentAfterRekeyForeseesTheRekeyWithoutWriting) {
    const QString path = QStringLiteral("/home/me/shop");
    const QString legacy = projectKey::legacyKey(path);
    const QString stable = projectKey::stablePathHash(path);
    auto service = history();
    // Mixed keys and times, two of them equal, so both the time and the box order count.
    service.add(entry(stable, 4));
    service.add(entry(legacy, 1));
    service.add(entry("other", 2));
    PromptHistoryEntry sameTime = entry(legacy, 5);
    sameTime.roughPrompt = QStringLiteral("legacy 5");
    service.add(sameTime);
    service.add(entry(stable, 5));
    service.add(entry(legacy, 3));
    // A snapshot of the raw box lets the test show that foreseeing wrote nothing.
    const auto before = box("prompt_history").entries();

    const QList<PromptHistoryEntry> foreseen = service.recentAfterRekey(legacy, stable);
    EXPECT_EQ(box("prompt_history").entries(), before);
    service.rekeyProject(legacy, stable);
    const QList<PromptHistoryEntry> actual = service.recentFor(stable);
    EXPECT_EQ(roughs(foreseen), roughs(actual));
    // After the rekey the stable project holds minutes 4, 1, 5, 5 and 3, and the newest three are
    // minute 4 and both minute-5 entries. The minute-5 tie is broken by box order, and legacy 5
    // was stored first.
    EXPECT_EQ(roughs(foreseen), (QStringList{"request 4", "legacy 5", "request 5"}));
    for (const auto& e : foreseen)
        EXPECT_EQ(e.projectPathHash, stable);
    // With equal keys, foreseeing gives the same list as recentFor.
    EXPECT_EQ(roughs(service.recentAfterRekey(stable, stable)), roughs(actual));
}

TEST_F(HistoryTest, EntriesRoundTripAndReadWithDefaults) {
    PromptHistoryEntry full = entry("p", 1);
    full.issuesFound = {"Missing alt", "No CSRF token"};
    full.qualityStatus = "warning";
    full.qualitySummary = "Prompt is long; consider editing before pasting.";
    full.auditStatus = "risk";
    full.auditSummary = "1 local signal";
    full.auditReport = ProjectAuditReport(
        {ProjectAuditIssue(ProjectAuditCategory::security, ProjectAuditSeverity::high,
                           "Key in code", "Move it", QStringLiteral("src/api.ts"))});
    AnalysisTrace trace;
    trace.projectName = "shop";
    trace.modelLabel = "gemini-2.5-flash";
    trace.filesRead = 3;
    trace.filesSample = {"a.ts", "b.ts", "c.ts"};
    trace.preferences = AnalysisPreferences().copyWith(ModelEffort::deep, ActionMode::autoEdit);
    trace.verificationStatus = "corrected";
    trace.qualityStatus = "warning";
    trace.generatedAt = kBase;
    full.trace = trace;
    history().add(full);
    const auto back = history().allEntries().first();
    // Every field survives a store and reload through the map form.
    EXPECT_EQ(back.toMap(), full.toMap());
    EXPECT_EQ(
        json::dumpStd(back.toMap()["trace"]["preferences"]),
        R"({"effort":"deep","actionMode":"autoEdit","screenContext":true,"autoFileSearch":true,"securityAudit":true,"bugAudit":true})");

    // The second argument is the fallback time, and an unreadable timestamp takes it. An audit
    // report that is not a map is dropped, and a trace holding only filesRead gets default labels
    // and preferences.
    const auto sparse = PromptHistoryEntry::fromMap(
        *json::parse(
            std::string(R"({"timestamp":"garbage","trace":{"filesRead":1},"auditReport":7})")),
        kBase);
    EXPECT_EQ(sparse.timestamp, kBase);
    EXPECT_FALSE(sparse.auditReport);
    ASSERT_TRUE(sparse.trace);
    EXPECT_EQ(sparse.trace->modelLabel, "Unknown model");
    EXPECT_EQ(sparse.trace->verificationStatus, "unknown");
    EXPECT_EQ(sparse.trace->preferences, AnalysisPreferences());
    // With no trace key at all, the entry has no trace.
    EXPECT_FALSE(PromptHistoryEntry::fromMap(Json::object(), kBase).trace);
}

TEST(AnalysisTrace, SummaryAndReadLine) {
    AnalysisTrace t;
    t.filesRead = 1;
    t.verificationStatus = "unavailable";
    // Status unavailable adds no Verified mark. Marks are joined by a middle dot with three spaces
    // on each side.
    EXPECT_EQ(t.groundedSummary(),
              QString::fromUtf8("\u2713 Grounded in 1 file   \u00b7   \u2713 Secrets checked"));
    EXPECT_EQ(t.readLine(), "Read 1 file from this project");
    t.verificationStatus = "corrected";
    t.projectName = "shop";
    // corrected counts as verified, so each summary below includes the Verified mark.
    EXPECT_TRUE(t.wasVerified());
    // Without files the trace names the screen only when a picture of it was sent.
    struct Case {
        int files;
        bool screenshot;
        const char* grounded;
        const char* readLine;
    };
    // With files present, the screenshot flag changes nothing and the read line names the project.
    for (const Case& c : {Case{0, true, "Grounded in your screen", "Read your current screen"},
                          Case{0, false, "Grounded in your request", "Read your request"},
                          Case{4, true, "Grounded in 4 files", "Read 4 files from shop"},
                          Case{4, false, "Grounded in 4 files", "Read 4 files from shop"}}) {
        t.filesRead = c.files;
        t.screenshotSent = c.screenshot;
        EXPECT_EQ(
            t.groundedSummary(),
            QString::fromUtf8("\u2713 ") + QLatin1String(c.grounded) +
                QString::fromUtf8("   \u00b7   \u2713 Verified   \u00b7   \u2713 Secrets checked"))
            << c.files << c.screenshot;
        EXPECT_EQ(t.readLine(), QLatin1String(c.readLine)) << c.files << c.screenshot;
    }
}

TEST(AnalysisTrace, KeepsWhetherAScreenshotWentAndItsSizeOnly) {
    AnalysisTrace t;
    t.screenshotSent = true;
    t.screenshotSize = QSize(1280, 720);
    // The map holds the flag and the picture's width and height as separate numbers.
    const Json map = t.toMap();
    EXPECT_EQ(map.at("screenshotSent"), true);
    EXPECT_EQ(map.at("screenshotWidth"), 1280);
    EXPECT_EQ(map.at("screenshotHeight"), 720);
    const AnalysisTrace back = AnalysisTrace::fromMap(map);
    EXPECT_TRUE(back.screenshotSent);
    EXPECT_EQ(back.screenshotSize, QSize(1280, 720));
    // Traces saved before pictures existed read as "none sent".
    EXPECT_FALSE(AnalysisTrace::fromMap(Json::object()).screenshotSent);
    // A trace without a screenshot still writes its width, as zero.
    EXPECT_EQ(AnalysisTrace().toMap().at("screenshotWidth"), 0);
}

// A deep read says so in both lines and in the stored form; a quick read's form is unchanged.
TEST(AnalysisTrace, SaysWhenTheFilesCameFromADeepRead) {
    AnalysisTrace t;
    t.projectName = "shop";
    t.filesRead = 12;
    // skipped is not a verified status, so the summary below has no Verified mark.
    t.verificationStatus = "skipped";
    // The deepRead key is written only once the flag is set.
    EXPECT_FALSE(t.toMap().contains("deepRead"));
    t.deepRead = true;
    EXPECT_EQ(t.groundedSummary(),
              QString::fromUtf8("\u2713 Grounded in 12 files (Deep read)   \u00b7   \u2713 Secrets "
                                "checked"));
    EXPECT_EQ(t.readLine(), "Read 12 files from shop, chosen from the whole project");
    const Json map = t.toMap();
    EXPECT_EQ(map.at("deepRead"), true);
    EXPECT_TRUE(AnalysisTrace::fromMap(map).deepRead);
    EXPECT_FALSE(AnalysisTrace::fromMap(Json::object()).deepRead);
}

TEST_F(HistoryTest, FavouritesToggleAndOutliveTheirEntries) {
    FavoritesService favorites(box("favorites"));
    const auto e = entry("p", 1);
    // The key is the project hash, a colon and the ISO timestamp, which keeps microseconds. So two
    // entries a fraction of a millisecond apart get distinct keys.
    EXPECT_EQ(FavoritesService::keyFor(e), "p:" + e.timestamp.toIsoString());
    EXPECT_TRUE(FavoritesService::keyFor(e).endsWith(".000250"));
    EXPECT_FALSE(favorites.isFavorite(e));
    // toggle returns the new state: true when marking, false when unmarking.
    EXPECT_TRUE(favorites.toggle(e));
    // A fresh service over the same box sees the mark, so the mark is stored in the box.
    EXPECT_TRUE(FavoritesService(box("favorites")).isFavorite(e));
    history().add(e);
    history().clearAll();
    // Clearing history leaves the favorites box untouched.
    EXPECT_TRUE(favorites.isFavorite(e));
    EXPECT_FALSE(favorites.toggle(e));
    EXPECT_TRUE(box("favorites").entries().isEmpty());
}

// Retention keeps what is younger than its days, deletes the rest with their favourite marks,
// and leaves everything for "forever" or a value it does not know. A record that is not an
// entry is never touched.
TEST_F(HistoryTest, RetentionDeletesWhatIsOlderThanItsDaysWithTheirFavourites) {
    // Two hundred days past the base leaves room for every age below.
    const LocalDateTime now = kBase.addDays(200);
    struct Case {
        const char* setting;
        QStringList kept;
    };
    const Case cases[] = {
        {"30d", {"10 days"}},
        {"90d", {"10 days", "31 days", "89 days"}},
        {"forever", {"10 days", "31 days", "89 days", "91 days"}},
        {"365d", {"10 days", "31 days", "89 days", "91 days"}},
    };
    for (const Case& c : cases) {
        box("prompt_history").clear();
        box("favorites").clear();
        box("prompt_history").add(Json("not an entry"));
        FavoritesService favorites(box("favorites"));
        auto service = history();
        // Each age has its own project and a favourite mark, so deleted marks can be counted
        // against deleted entries.
        for (int age : {91, 89, 31, 10}) {
            PromptHistoryEntry e = entry(QStringLiteral("p%1").arg(age), 0);
            e.roughPrompt = QStringLiteral("%1 days").arg(age);
            e.timestamp = now.addDays(-age);
            service.add(e);
            favorites.toggle(e);
        }
        // 30d drops the 31-, 89- and 91-day entries, while 90d drops only the 91-day one. The
        // return value is the number of entries removed.
        const int removed =
            historyRetention::apply(QLatin1String(c.setting), now, service, favorites);
        EXPECT_EQ(removed, 4 - c.kept.size()) << c.setting;
        QStringList kept = roughs(service.allEntries());
        kept.sort();
        QStringList expected = c.kept;
        expected.sort();
        EXPECT_EQ(kept, expected) << c.setting;
        // Each deleted entry's favourite goes with it, leaving one mark per kept entry.
        EXPECT_EQ(box("favorites").keys().size(), c.kept.size()) << c.setting;
        EXPECT_TRUE(box("prompt_history").values().contains(Json("not an entry"))) << c.setting;
    }
}

TEST(AnalysisPreferences, MapFormWithFallbacks) {
    const auto read = AnalysisPreferences::fromMap(*json::parse(
        std::string(R"({"effort":"Deep","actionMode":"fullAccess","bugAudit":false})")));
    // Enum names are matched case by case: "Deep" is not recognised, so effort falls back to
    // balanced.
    EXPECT_EQ(read.effort(), ModelEffort::balanced);
    EXPECT_EQ(read.actionMode(), ActionMode::fullAccess);
    EXPECT_FALSE(read.bugAudit());
    // Keys absent from the map keep their defaults, here true.
    EXPECT_TRUE(read.screenContext());
    // The directives list effort, mode and the four switches, one per line in a fixed order.
    EXPECT_EQ(AnalysisPreferences().copyWith(ModelEffort::fast).toPromptDirectives(),
              "ANALYSIS PREFERENCES:\n"
              "- Effort: Fast: prioritize the shortest accurate prompt; avoid extra diagnosis.\n"
              "- Mode: Output a copy-ready prompt for the target coding tool.\n"
              "- Use screen context: true\n"
              "- Auto-search similar project files: true\n"
              "- Include security audit: true\n"
              "- Include bug/regression audit: true\n");
}

} // namespace
