/*
 * Exercises the notification store and the template-binding store over a SQLite box store in a
 * temporary directory, and checks the fixed quick-template catalogue. The fixture opens the store
 * once per test and builds a new NotificationsService on every call. Each check therefore sees
 * only what was persisted in the "notifications" box, never state held inside a service object.
 * One ManualClock is shared by every service, so seeded and default timestamps can be compared
 * exactly.
 */
#include "models/QuickTemplate.h"
#include "platform/SqliteBoxStore.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/TemplateBindingsService.h"

#include "ManualClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

class NotificationsAndTemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        // Opening can fail; ASSERT inside SetUp stops the test before store is used and prints the
        // error text.
        auto opened = SqliteBoxStore::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().toStdString();
        store = std::move(opened.value());
    }
    // A fresh service over the same box, as each window start builds one.
    NotificationsService notifications() {
        return NotificationsService(store->box(QStringLiteral("notifications")), clock);
    }
    // Keeps the order that all() returns, which the checks below expect to be newest first.
    QStringList ids() {
        QStringList out;
        for (const AppNotification& n : notifications().all())
            out << n.id;
        return out;
    }

    testing_support::TempDir dir;
    std::unique_ptr<SqliteBoxStore> store;
    ManualClock clock;
};

// Seeding twice must leave one welcome entry. Clearing and then seeding again must leave nothing,
// so whatever records that seeding ran must survive clearAll.
TEST_F(NotificationsAndTemplatesTest, TheWelcomeComesOnceEverAndClearingKeepsItAway) {
    await(notifications().seedIfNeeded());
    await(notifications().seedIfNeeded()); // a second start
    const QList<AppNotification> first = notifications().all();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].id, "welcome");
    EXPECT_EQ(first[0].icon, "👋");
    EXPECT_EQ(first[0].title, "Welcome to Vellaro!");
    EXPECT_EQ(first[0].body,
              "Press Super+Shift+E to analyze anything on your screen. Secrets are redacted "
              "automatically before anything is sent.");
    // The welcome takes the clock's time at seeding, not a fixed date.
    EXPECT_EQ(first[0].timestamp, clock.current);

    // Newest first; the same id replaces.
    clock.advanceSeconds(60);
    await(notifications().add({"sync", "🔄", "Synced", "3 projects", clock.now()}));
    clock.advanceSeconds(60);
    await(notifications().add({"tip", "💡", "Tip", "Try a template", clock.now()}));
    // Each add comes sixty seconds after the last, so tip, sync, welcome is newest first.
    EXPECT_EQ(ids(), (QStringList{"tip", "sync", "welcome"}));
    // Re-adding id "sync" keeps the count at three, because an entry with the same id is replaced
    // rather than duplicated.
    await(notifications().add({"sync", "🔄", "Synced again", "4 projects", clock.now()}));
    EXPECT_EQ(ids().size(), 3);
    await(notifications().dismiss("tip"));
    EXPECT_EQ(ids(), (QStringList{"sync", "welcome"}));

    await(notifications().clearAll());
    // After clearAll, seeding must not bring the welcome back.
    await(notifications().seedIfNeeded()); // restart after clearing
    EXPECT_TRUE(ids().isEmpty());
}

TEST_F(NotificationsAndTemplatesTest, StoredNotificationsReadWithDefaults) {
    // Values are written straight into the box, bypassing add(), to check how all() reads
    // incomplete or malformed records.
    Box box = store->box(QStringLiteral("notifications"));
    box.put(QStringLiteral("bare"), Json{{"id", "bare"}, {"title", "No icon"}});
    // A value that is not a map is skipped, which is why only one notification comes back.
    box.put(QStringLiteral("junk"), Json("not a map"));
    const QList<AppNotification> all = notifications().all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].icon, "🔔");
    EXPECT_EQ(all[0].body, "");
    EXPECT_EQ(all[0].timestamp, clock.current); // no time stored: the time of reading
}

// Binding an id again keeps only the last combo, and unbind drops the entry. all() lists security
// before visual although visual was bound first.
TEST_F(NotificationsAndTemplatesTest, BindingsAndTheCatalogue) {
    TemplateBindingsService bindings(store->box(QStringLiteral("template_bindings")));
    await(bindings.bind("visual", "⌘⇧V"));
    await(bindings.bind("security", "⌘⇧S"));
    await(bindings.bind("security", "⌃⌥S")); // binding again replaces
    await(bindings.bind("copy", "⌘⇧C"));
    await(bindings.unbind("copy"));
    const QList<TemplateBindingsService::Binding> expected = {{"security", "⌃⌥S"},
                                                              {"visual", "⌘⇧V"}};
    EXPECT_EQ(bindings.all(), expected);

    QStringList catalogue;
    // Joining id and prompt lets one comparison check both the catalogue's order and its text.
    for (const QuickTemplate& t : quickTemplates::catalogue())
        catalogue << t.id + QLatin1Char('=') + t.prompt;
    EXPECT_EQ(catalogue, (QStringList{
                             "responsive=Fix the responsive layout issues on this screen",
                             "copy=Improve the UI copy on this screen",
                             "security=Run a security check on this code",
                             "accessibility=Find and fix accessibility problems on this screen",
                             "visual=Polish the visual design of this screen",
                         }));
    EXPECT_EQ(quickTemplates::byId("accessibility").title, "Accessibility fix");
    // An unknown id falls back to the first catalogue entry rather than an empty template.
    EXPECT_EQ(quickTemplates::byId("gone").id, "responsive");
}

} // namespace
