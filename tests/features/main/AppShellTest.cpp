/*
 * Drives a shown AppShell through mouse and key events and checks how its sidebar, top bar and
 * stacked layers respond. Each test builds a fresh shell over the ShellFixture state, with a
 * new-analysis action that only counts its calls and a fake clipboard. Notifications, an opened
 * history entry and settings open as layers on top of each other. Scrim clicks or Escape close
 * these layers from the top down. Changes made through the shared state, such as saving an
 * analysis or switching section, are expected to reach the shell without further calls; in one
 * test the shell is rebuilt explicitly.
 */
#include "features/main/AppShell.h"
#include "controls/IconButton.h"
#include "controls/TextLinkButton.h"
#include "features/main/HistoryScreen.h"
#include "features/main/HomeDashboard.h"
#include "features/main/ModalBarrier.h"
#include "features/main/NotificationCard.h"
#include "features/main/NotificationsBell.h"
#include "features/main/NotificationsPanel.h"
#include "features/main/OpenedEntryModal.h"
#include "features/main/ProfileAvatar.h"
#include "features/main/QuickTemplatesScreen.h"
#include "features/main/RecentCard.h"
#include "features/main/RecentRow.h"
#include "features/main/Sidebar.h"
#include "features/main/SidebarItem.h"
#include "features/main/TopBar.h"
#include "features/overlay/PromptSection.h"
#include "features/overlay/ResultsView.h"
#include "services/stores/SettingsService.h"

#include "FakeClipboard.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

class AppShellTest : public testing::Test {
protected:
    // The shell is shown at a fixed 1100 by 720 size so its widgets are laid out; the clicks at
    // points and the mapped coordinates in the tests depend on real geometry.
    AppShellTest() {
        shell = std::make_unique<AppShell>(f.state(), AppShell::Actions{[this] { ++newAnalyses; }},
                                           &clipboard, f.clock);
        shell->resize(1100, 720);
        shell->show();
    }
    // Yields null whenever the current section body is not the dashboard, so tests use it both to
    // fetch the dashboard and to check which section is shown.
    HomeDashboard* home() const { return qobject_cast<HomeDashboard*>(shell->sectionBody()); }
    void clickAt(QWidget* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, {}, p); }

    // Declared before shell, so the state, clock and clipboard the shell is given are built before
    // it and destroyed after it, members being destroyed in reverse order.
    ShellFixture f;
    FakeClipboard clipboard;
    int newAnalyses = 0;
    std::unique_ptr<AppShell> shell;
};

TEST_F(AppShellTest, NewAnalysisPillRunsItsAction) {
    QTest::mouseClick(shell->sidebar()->newAnalysisItem(), Qt::LeftButton);
    EXPECT_EQ(newAnalyses, 1);
    EXPECT_EQ(shell->sidebar()->newAnalysisItem()->toolTip(), "New analysis");
}

TEST_F(AppShellTest, SectionsSlideTowardsTheirPlaceInTheSidebar) {
    ASSERT_NE(home(), nullptr);
    EXPECT_TRUE(shell->sidebar()->sectionItem(ShellSection::home)->isCurrent());
    struct Step {
        ShellSection to;
        int direction;
    };
    // Each click is judged against the section before it: from home, templates and history both
    // give +1, and going back to home gives -1.
    const Step steps[] = {
        {ShellSection::templates, 1},
        {ShellSection::home, -1},
        {ShellSection::history, 1},
        {ShellSection::home, -1},
    };
    for (const Step& s : steps) {
        QTest::mouseClick(shell->sidebar()->sectionItem(s.to), Qt::LeftButton);
        // The target is streamed as a number so a failure names the step that broke.
        EXPECT_EQ(shell->lastDirection(), s.direction) << int(s.to);
        EXPECT_EQ(shell->bodySection(), s.to);
        EXPECT_TRUE(shell->sidebar()->sectionItem(s.to)->isCurrent());
        QWidget* body = shell->sectionBody();
        switch (s.to) {
        case ShellSection::home:
            EXPECT_NE(home(), nullptr);
            break;
        case ShellSection::history:
            EXPECT_NE(qobject_cast<HistoryScreen*>(body), nullptr);
            break;
        case ShellSection::templates:
            EXPECT_NE(qobject_cast<QuickTemplatesScreen*>(body), nullptr);
            break;
        }
    }
    // Choosing the section already shown keeps its body.
    QWidget* body = shell->sectionBody();
    f.state().setShellSection(ShellSection::home);
    EXPECT_EQ(shell->sectionBody(), body);
    // directionFor is a static function of two indices: equal indices give +1, and the pair (0, 2)
    // gives -1.
    EXPECT_EQ(AppShell::directionFor(0, 2), -1);
    EXPECT_EQ(AppShell::directionFor(1, 1), 1);
}

TEST_F(AppShellTest, BellCountsNotificationsAndClearAllEmptiesThePanel) {
    NotificationsBell* bell = shell->topBar()->bell();
    // A fresh fixture already holds one notification, so the bell and the panel both start at 1.
    EXPECT_EQ(bell->count(), 1) << "the welcome notification";
    QTest::mouseClick(bell, Qt::LeftButton);
    ASSERT_TRUE(shell->notificationsOpen());
    ASSERT_NE(shell->notificationsPanel(), nullptr);
    ASSERT_EQ(shell->notificationsPanel()->cards().size(), 1);
    EXPECT_EQ(shell->notificationsPanel()->cards().first()->notification().title,
              "Welcome to Vellaro!");

    for (const char* id : {"a", "b"}) {
        AppNotification n;
        n.id = QString::fromLatin1(id);
        n.title = QStringLiteral("Note ") + n.id;
        n.timestamp = LocalDateTime::fromLocal(QDate(2025, 3, 7), QTime(9, 0));
        // runToEnd drives the asynchronous add to completion, so both notes are stored before the
        // shell is rebuilt.
        async::runToEnd(f.notifications().add(n));
    }
    // The notes went straight into the service, so the shell is rebuilt before the counts are
    // read; 3 is the first notification plus the two notes.
    shell->rebuild();
    EXPECT_EQ(bell->count(), 3);
    ASSERT_EQ(shell->notificationsPanel()->cards().size(), 3);
    EXPECT_EQ(NotificationCard::dateText(LocalDateTime::fromLocal(QDate(2025, 3, 7), QTime(9, 0))),
              "3/7/2025");

    // Dismissing one card, then clearing the rest.
    QTest::mouseClick(shell->notificationsPanel()->cards().last()->dismissButton(), Qt::LeftButton);
    // Dismissing and clearing take effect after the event loop runs, so the test waits for the
    // bell count instead of reading it at once.
    ASSERT_TRUE(waitUntil([&] { return bell->count() == 2; }));
    QTest::mouseClick(shell->notificationsPanel()->clearAllButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return bell->count() == 0; }));
    EXPECT_FALSE(bell->showsBadge());
    EXPECT_TRUE(shell->notificationsPanel()->showsEmptyText());
    EXPECT_TRUE(f.notifications().all().isEmpty());
}

TEST_F(AppShellTest, NotificationsPanelClosesOnAnyClickOutsideIt) {
    QTest::mouseClick(shell->topBar()->bell(), Qt::LeftButton);
    ASSERT_NE(shell->notificationsPanel(), nullptr);
    NotificationsPanel* panel = shell->notificationsPanel();
    clickAt(panel, QPoint(panel->width() / 2, 30));
    EXPECT_TRUE(shell->notificationsOpen()) << "a click inside keeps it";
    // The bell lies under the click-catching layer: clicking it closes the panel too.
    const QPoint bell = shell->topBar()->bell()->mapTo(shell.get(), QPoint(17, 20));
    clickAt(shell->notificationsLayer(), bell);
    EXPECT_FALSE(shell->notificationsOpen());
    QTest::mouseClick(shell->topBar()->bell(), Qt::LeftButton);
    clickAt(shell->notificationsLayer(), QPoint(300, 500));
    EXPECT_FALSE(shell->notificationsOpen());
}

TEST_F(AppShellTest, ARecentAnalysisOpensReadOnlyAndClosesByScrimOrCloseIcon) {
    const PromptHistoryEntry saved = f.save(QStringLiteral("tidy the checkout"), 10);
    f.state().noteExternalAnalysis(saved); // the state changes: the dashboard rebuilds
    // The dashboard is read only after the state change, and the newest saved entry is expected in
    // its first visible row.
    RecentRow* top = home()->recentCard()->visibleRows().first();
    EXPECT_EQ(top->entry().roughPrompt, "tidy the checkout");
    QTest::mouseClick(top, Qt::LeftButton);
    ASSERT_NE(shell->entryLayer(), nullptr);
    auto* modal = qobject_cast<OpenedEntryModal*>(shell->entryLayer()->content());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->heading(), "tidy the checkout");
    // An opened history entry is read-only: its results view has no action row, copy or edit
    // button and no quality card, yet it still shows the issue and prompt sections.
    EXPECT_EQ(modal->results()->actionRow(), nullptr);
    EXPECT_EQ(modal->results()->copyButton(), nullptr);
    EXPECT_EQ(modal->results()->editButton(), nullptr);
    EXPECT_EQ(modal->results()->qualityCard(), nullptr);
    EXPECT_EQ(modal->results()->issueCards().size(), 1);
    ASSERT_NE(modal->results()->promptSection(), nullptr);

    // A click on the panel stays there; one on the scrim closes it.
    clickAt(shell->entryLayer(), modal->geometry().center());
    EXPECT_TRUE(shell->openedEntry());
    clickAt(shell->entryLayer(), QPoint(20, 20));
    EXPECT_FALSE(shell->openedEntry());
    // Closing removes the layer entirely, so entryLayer() is null afterwards.
    EXPECT_EQ(shell->entryLayer(), nullptr);

    QTest::mouseClick(home()->recentCard()->visibleRows().first(), Qt::LeftButton);
    modal = qobject_cast<OpenedEntryModal*>(shell->entryLayer()->content());
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(shell->openedEntry());
}

TEST_F(AppShellTest, LayersStackInOrderAndEscapeClosesTheTopmost) {
    const PromptHistoryEntry saved = f.save(QStringLiteral("entry"), 10);
    QTest::mouseClick(shell->topBar()->bell(), Qt::LeftButton);
    shell->openEntry(saved);
    f.state().openSettings();
    ASSERT_NE(shell->settingsLayer(), nullptr);
    // layers() lists the open layers from bottom to top, in the order they were opened.
    EXPECT_EQ(shell->layers(), (QList<QWidget*>{shell->notificationsLayer(), shell->entryLayer(),
                                                shell->settingsLayer()}));

    // The settings scrim closes only the settings.
    clickAt(shell->settingsLayer(), QPoint(10, 10));
    EXPECT_FALSE(f.state().settingsOpen());
    EXPECT_TRUE(shell->openedEntry());
    EXPECT_TRUE(shell->notificationsOpen());

    f.state().openSettings();
    // Each Escape closes only the topmost layer: first settings, then the entry, then
    // notifications.
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.state().settingsOpen());
    EXPECT_TRUE(shell->openedEntry());
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    EXPECT_FALSE(shell->openedEntry());
    EXPECT_TRUE(shell->notificationsOpen());
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    EXPECT_FALSE(shell->notificationsOpen());
    EXPECT_TRUE(shell->layers().isEmpty());
    // With no layer left, closeTopmostLayer reports false and changes nothing.
    EXPECT_FALSE(shell->closeTopmostLayer());
}

TEST_F(AppShellTest, AvatarOpensProfileSettingsAndTheGearTheGeneralTab) {
    QTest::mouseClick(shell->topBar()->avatar(), Qt::LeftButton);
    EXPECT_TRUE(f.state().settingsOpen());
    EXPECT_EQ(f.state().settingsTab(), SettingsTab::profile);
    // Settings are closed between the clicks so the second check sees the tab the gear chose, not
    // the one left by the avatar.
    f.state().closeSettings();
    QTest::mouseClick(shell->sidebar()->settingsItem(), Qt::LeftButton);
    EXPECT_TRUE(f.state().settingsOpen());
    EXPECT_EQ(f.state().settingsTab(), SettingsTab::general);
    EXPECT_EQ(shell->topBar()->avatar()->initials(), f.state().services().settings.initials());
}

} // namespace
