// The main window's shell from outside: the new-analysis button shows the overlay, an analysis
// made there tops the recent card, clicking it opens the read-only view, and the bell holds the
// welcome notification until "Clear all". Where to click is laid out offscreen by the same
// widgets over the same kind of data, as in the program.
#include "controls/TextLinkButton.h"
#include "features/main/AppShell.h"
#include "features/main/HomeDashboard.h"
#include "features/main/NotificationsBell.h"
#include "features/main/NotificationsPanel.h"
#include "features/main/RecentCard.h"
#include "features/main/RecentRow.h"
#include "features/main/Sidebar.h"
#include "features/main/SidebarItem.h"
#include "features/main/TopBar.h"

#include "ShellFixture.h"
#include "SignedInApp.h"

#include <QJsonObject>

namespace {

// Where the shell puts what the test clicks, in a 1100 × 720 main window showing one linked
// project, two saved analyses and one notification.
struct ShellSpots {
    QPoint newAnalysis;
    QPoint bell;
    QPoint topRecentRow;
    QPoint clearAll;
};

ShellSpots shellSpots() {
    ShellFixture f;
    f.link(QStringLiteral("shop"), QStringLiteral("React"), {QStringLiteral("package.json")});
    f.save(QStringLiteral("an earlier request"), 60);
    f.save(QStringLiteral("a later request"), 1);
    AppShell shell(f.state(), {}, nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    testing_support::drainEvents();
    const auto centre = [&](QWidget* w) { return w->mapTo(&shell, w->rect().center()); };
    ShellSpots spots;
    spots.newAnalysis = centre(shell.sidebar()->newAnalysisItem());
    spots.bell = centre(shell.topBar()->bell());
    auto* home = qobject_cast<HomeDashboard*>(shell.sectionBody());
    spots.topRecentRow = centre(home->recentCard()->visibleRows().first());
    shell.toggleNotifications();
    testing_support::drainEvents();
    spots.clearAll = centre(shell.notificationsPanel()->clearAllButton());
    return spots;
}

class ShellTest : public SignedInApp {};

TEST_F(ShellTest, NewAnalysisTopsTheRecentCardOpensReadOnlyAndTheBellClears) {
    const QString project = home.file(QStringLiteral("shop"));
    QDir().mkpath(project);
    QFile manifest(project + QStringLiteral("/package.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(R"({"name":"shop","dependencies":{"react":"18.2.0"}})");
    manifest.close();
    ASSERT_EQ(cli({"projects", "link", project}), 0);
    ASSERT_EQ(cli({"analyze", "--project", project, "--mock", "an earlier request"}), 0);
    const ShellSpots spots = shellSpots();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(logged(QStringLiteral("[shell] notifications: 1"))) << failure();
    shot(QStringLiteral("1-home"));

    // The sidebar's button shows the overlay as the hotkey does; the request typed there is
    // drafted and saved.
    clickAt(spots.newAnalysis);
    ASSERT_TRUE(until([&] { return overlayShown(); })) << failure();
    ASSERT_TRUE(logged(QStringLiteral("composer painted"))) << failure();
    shot(QStringLiteral("2-overlay"));
    type(QStringLiteral("make the header sticky on scroll"));
    keys({QStringLiteral("Return")});
    QJsonArray entries;
    ASSERT_TRUE(until([&] {
        entries = history();
        return entries.size() == 2;
    })) << failure();
    const QString saved = entries.first().toObject().value("timestamp").toString();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(logged(QStringLiteral("[ipc] the overlay saved the analysis of ") + saved))
        << failure();

    // Over the result, the button opens a new, empty composer: what is typed there is the whole
    // of the next request. The result stays in the history.
    ASSERT_TRUE(until([&] { return !composerShown(); })) << failure();
    clickAt(spots.newAnalysis);
    ASSERT_TRUE(until([&] { return composerShown(); })) << failure();
    ASSERT_TRUE(logged(QStringLiteral("new analysis opened"))) << failure();
    shot(QStringLiteral("3-new-analysis"));
    type(QStringLiteral("add a footer"));
    keys({QStringLiteral("Return")});
    ASSERT_TRUE(until([&] {
        entries = history();
        return entries.size() == 3;
    })) << failure();
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(), "add a footer");
    EXPECT_EQ(entries.at(1).toObject().value("roughPrompt").toString(),
              "make the header sticky on scroll");
    const QString newest = entries.first().toObject().value("timestamp").toString();
    ASSERT_TRUE(logged(QStringLiteral("[ipc] the overlay saved the analysis of ") + newest))
        << failure();
    keys({QStringLiteral("Escape")});
    ASSERT_TRUE(until([&] { return !overlayShown(); })) << failure();
    shot(QStringLiteral("3-recent"));
    clickAt(spots.topRecentRow);
    ASSERT_TRUE(logged(QStringLiteral("[shell] opened the analysis saved at ") + newest))
        << failure();
    shot(QStringLiteral("4-opened"));
    keys({QStringLiteral("Escape")});

    // The bell holds the welcome notification; "Clear all" empties the store and the badge.
    clickAt(spots.bell);
    ASSERT_TRUE(logged(QStringLiteral("[shell] notifications open"))) << failure();
    shot(QStringLiteral("5-notifications"));
    // The account's notifications box (sealed) holds it.
    EXPECT_FALSE(openStore()->entries(QStringLiteral("notifications_") + userId).isEmpty());
    clickAt(spots.clearAll);
    ASSERT_TRUE(logged(QStringLiteral("[shell] notifications: 0"))) << failure();
    shot(QStringLiteral("6-cleared"));
    EXPECT_FALSE(openStore()
                     ->box(QStringLiteral("notifications_") + userId)
                     .contains(QStringLiteral("welcome")));
}

} // namespace
