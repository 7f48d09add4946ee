/*
 * Tests the quick templates screen on its own and inside the shell. A fixture builds the screen
 * over the shell fixture's template bindings store and counts each call of its change callback.
 * The tests drive the screen with mouse clicks on template chips and key presses on the capture
 * box. They then check the rows, the empty card, the stored bindings and how many change callbacks
 * ran. Refusals reach the screen either through setInactiveBindings or, inside the shell, through
 * the state's hotkey problems.
 */
#include "features/main/QuickTemplatesScreen.h"
#include "controls/HotkeyCapture.h"
#include "controls/SelectChip.h"
#include "controls/TextLinkButton.h"
#include "features/main/AppShell.h"
#include "features/main/BindingRow.h"
#include "services/stores/TemplateBindingsService.h"

#include "ShellFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

class QuickTemplatesScreenTest : public testing::Test {
protected:
    QuickTemplatesScreenTest() {
        // The callback runs once for each change the screen makes to the bindings. The tests count
        // those calls in `changes`.
        screen = std::make_unique<QuickTemplatesScreen>(bindings(), [this] { ++changes; });
        screen->resize(1036, 660);
        screen->show();
        screen->activateWindow();
        // The window is made active so the capture box can take keyboard focus. The focus check in
        // the first test depends on this.
        QApplication::setActiveWindow(screen.get());
    }
    TemplateBindingsService& bindings() { return *f.state().services().templateBindings; }
    // Finds a chip by its visible label and returns nullptr when no chip matches.
    SelectChip* chipFor(const QString& title) const {
        for (SelectChip* chip : screen->templateChips())
            if (chip->label() == title)
                return chip;
        return nullptr;
    }
    // Picks the template and presses the keys on the capture box.
    void bind(const QString& title, Qt::KeyboardModifiers modifiers, Qt::Key key) {
        // Clicking a chip is what creates the capture box. The capture box exists only while a
        // template is being bound.
        QTest::mouseClick(chipFor(title), Qt::LeftButton);
        ASSERT_NE(screen->capture(), nullptr);
        QTest::keyClick(screen->capture(), key, modifiers);
        // Lets queued events run, so the binding is stored and the rows are rebuilt before the
        // caller looks at them.
        testing_support::drainEvents();
    }

    // Declared before `screen`, so it is destroyed after it. The screen holds a reference to the
    // fixture's bindings service for its whole life.
    ShellFixture f;
    int changes = 0;
    std::unique_ptr<QuickTemplatesScreen> screen;
};

TEST_F(QuickTemplatesScreenTest, BindingAComboReplacesTheEmptyCardWithARow) {
    EXPECT_TRUE(screen->showsEmptyCard());
    EXPECT_EQ(screen->capture(), nullptr);
    QStringList titles;
    for (SelectChip* chip : screen->templateChips())
        titles << chip->label();
    EXPECT_EQ(titles, (QStringList{"Fix responsive", "Improve copy", "Security check",
                                   "Accessibility fix", "Polish visual"}));

    QTest::mouseClick(chipFor("Security check"), Qt::LeftButton);
    ASSERT_NE(screen->capture(), nullptr);
    EXPECT_TRUE(chipFor("Security check")->isSelected());
    EXPECT_EQ(screen->capture()->hint(), "Press a key combination to bind to 'Security check'");
    // Focus may arrive after a later event, so the test polls rather than checking at once.
    EXPECT_TRUE(waitUntil([&] { return screen->capture()->hasFocus(); }));

    // A modifier alone waits for a key.
    QTest::keyClick(screen->capture(), Qt::Key_Shift, Qt::ShiftModifier);
    // A modifier pressed alone neither stores nor closes the capture, so no change is reported.
    EXPECT_EQ(changes, 0);
    EXPECT_NE(screen->capture(), nullptr);

    // Meta+Shift+1 ends the capture. The test expects keycaps "Shift", "Super", "1" and the stored
    // text "⇧⌘1" under the id "security".
    QTest::keyClick(screen->capture(), Qt::Key_1, Qt::MetaModifier | Qt::ShiftModifier);
    testing_support::drainEvents();
    EXPECT_EQ(screen->capture(), nullptr);
    EXPECT_FALSE(chipFor("Security check")->isSelected());
    EXPECT_EQ(changes, 1) << "the hotkeys are registered again at once";
    EXPECT_FALSE(screen->showsEmptyCard());
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0]->keycaps(), (QStringList{"Shift", "Super", "1"}));
    EXPECT_EQ(screen->rows()[0]->title(), "Security check");
    EXPECT_TRUE(screen->rows()[0]->isActive());
    EXPECT_EQ(bindings().all(), (QList<TemplateBindingsService::Binding>{{"security", "⇧⌘1"}}));
}

TEST_F(QuickTemplatesScreenTest, BindingAgainOrThroughEditReplacesTheCombination) {
    // Binding the same template twice leaves one row with the newer combination.
    bind("Security check", Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_1);
    bind("Security check", Qt::ControlModifier | Qt::AltModifier, Qt::Key_S);
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0]->keycaps(), (QStringList{"Ctrl", "Alt", "S"}));

    bind("Polish visual", Qt::ControlModifier, Qt::Key_P);
    ASSERT_EQ(screen->rows().size(), 2);
    // Rows follow template id order: "security" comes before "visual", so "Polish visual" is the
    // second row.
    EXPECT_EQ(screen->rows()[1]->title(), "Polish visual") << "ascending template id";

    // "Edit" makes the row's template the one being bound.
    QTest::mouseClick(screen->rows()[0]->editButton(), Qt::LeftButton);
    testing_support::drainEvents();
    ASSERT_TRUE(screen->bindingTemplate());
    EXPECT_EQ(screen->bindingTemplate()->id, "security");
    EXPECT_TRUE(chipFor("Security check")->isSelected());
    QTest::keyClick(screen->capture(), Qt::Key_9, Qt::AltModifier);
    testing_support::drainEvents();
    EXPECT_EQ(bindings().all(),
              (QList<TemplateBindingsService::Binding>{{"security", "⌥9"}, {"visual", "⌃P"}}));
    // Four changes in all: the first security bind, its rebind, the visual bind, and the rebind
    // through Edit.
    EXPECT_EQ(changes, 4);
}

TEST_F(QuickTemplatesScreenTest, RemovingTheLastRowBringsTheEmptyCardBack) {
    bind("Improve copy", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);
    ASSERT_EQ(screen->rows().size(), 1);
    QTest::mouseClick(screen->rows()[0]->removeButton(), Qt::LeftButton);
    testing_support::drainEvents();
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_TRUE(screen->showsEmptyCard());
    EXPECT_TRUE(bindings().all().isEmpty());
    // Two changes: one for the bind and one for the removal.
    EXPECT_EQ(changes, 2);
}

TEST_F(QuickTemplatesScreenTest, UnknownIdsShowAsTheFirstTemplateAndRefusalsShowOnTheirRow) {
    // The bindings are written straight to the service, bypassing the screen. The id
    // "retired-template" matches no template.
    await(bindings().bind(QStringLiteral("retired-template"), QStringLiteral("⌘⇧R")));
    await(bindings().bind(QStringLiteral("security"), QStringLiteral("⌘⇧E")));
    screen->setInactiveBindings(
        {{QStringLiteral("security"), QStringLiteral("Another application already uses this "
                                                     "shortcut.")}});
    // Rows sort by id, so "retired-template" comes before "security". The unknown id is shown with
    // the first chip's title, "Fix responsive".
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_EQ(screen->rows()[0]->title(), "Fix responsive");
    EXPECT_TRUE(screen->rows()[0]->isActive());
    EXPECT_TRUE(screen->rows()[0]->statusText().isEmpty());
    EXPECT_FALSE(screen->rows()[1]->isActive());
    EXPECT_EQ(screen->rows()[1]->statusText(),
              "Not active: Another application already uses this shortcut.");

    // Once the combination works again, the row says nothing more.
    screen->setInactiveBindings({});
    // An empty map marks every row active again.
    EXPECT_TRUE(screen->rows()[1]->isActive());
}

TEST_F(QuickTemplatesScreenTest, InTheShellRefusalsComeFromTheStateAndBindingsReRegister) {
    int registered = 0;
    // The shell's second action counts how often the hotkeys are registered. This test expects it
    // to run once, for the removal alone.
    AppShell shell(f.state(), {{}, [&] { ++registered; }}, nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    // The binding is stored before the section is opened, so the screen is built with one row.
    await(bindings().bind(QStringLiteral("visual"), QStringLiteral("⌘⇧V")));
    f.state().setShellSection(ShellSection::templates);
    auto* templates = qobject_cast<QuickTemplatesScreen*>(shell.sectionBody());
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(templates->rows().size(), 1);
    EXPECT_TRUE(templates->rows()[0]->isActive());

    // Only the second argument carries per-template refusals. "visual" is refused with the reason
    // "held".
    f.state().setHotkeyProblems(std::nullopt, {{QStringLiteral("visual"), QStringLiteral("held")}});
    EXPECT_EQ(templates->rows()[0]->statusText(), "Not active: held");
    // Removing through the screen makes one registration call.
    await(templates->removeBinding(QStringLiteral("visual")));
    EXPECT_EQ(registered, 1);
}

} // namespace
