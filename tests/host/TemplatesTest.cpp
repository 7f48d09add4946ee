// The quick templates section from outside: binding "Security check" to Super+Shift+1 on the
// screen (the combination the empty card suggests) registers it at once, and pressing it
// anywhere opens the overlay with that template's prompt in the composer. Where to click is laid
// out offscreen by the same widgets.
#include "controls/SelectChip.h"
#include "features/main/AppShell.h"
#include "features/main/QuickTemplatesScreen.h"
#include "features/main/Sidebar.h"
#include "features/main/SidebarItem.h"

#include "ShellFixture.h"
#include "SignedInApp.h"

#include <QJsonObject>

namespace {

struct TemplateSpots {
    QPoint templatesItem;
    QPoint securityChip;
};

// In a 1100 × 720 main window without bindings.
TemplateSpots templateSpots() {
    ShellFixture f;
    AppShell shell(f.state(), {}, nullptr, f.clock);
    shell.resize(1100, 720);
    shell.show();
    const auto centre = [&](QWidget* w) { return w->mapTo(&shell, w->rect().center()); };
    TemplateSpots spots;
    spots.templatesItem = centre(shell.sidebar()->sectionItem(ShellSection::templates));
    f.state().setShellSection(ShellSection::templates);
    testing_support::drainEvents();
    auto* screen = qobject_cast<QuickTemplatesScreen*>(shell.sectionBody());
    for (SelectChip* chip : screen->templateChips())
        if (chip->label() == QLatin1String("Security check"))
            spots.securityChip = centre(chip);
    return spots;
}

using TemplatesTest = SignedInApp;

TEST_F(TemplatesTest, ABindingMadeOnTheScreenWorksAtOnceAndOpensTheOverlayWithItsPrompt) {
    const TemplateSpots spots = templateSpots();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(log.contains(QStringLiteral("[hotkey] 0 template hotkeys registered")))
        << failure();

    clickAt(spots.templatesItem);
    ASSERT_TRUE(logged(QStringLiteral("[templates] shown with 0 bindings"))) << failure();
    shot(QStringLiteral("templates-1-empty"));
    clickAt(spots.securityChip);
    ASSERT_TRUE(logged(QStringLiteral("[templates] waiting for a combination for security")))
        << failure();
    shot(QStringLiteral("templates-2-capturing"));

    // Nothing holds Super+Shift+1 yet: the press reaches the capture box, which records the
    // key 1, not the "!" that Shift makes of it.
    keys({QStringLiteral("super+shift+1")});
    ASSERT_TRUE(logged(QStringLiteral("[templates] security bound to ⇧⌘1"))) << failure();
    ASSERT_TRUE(logged(QStringLiteral("[hotkey] 1 template hotkeys registered"))) << failure();
    // Kept in the account's own box, sealed with its key.
    EXPECT_EQ(openStore()->entries(QStringLiteral("template_bindings_") + userId).size(), 1);
    shot(QStringLiteral("templates-3-bound"));

    // Now the press is the global hotkey: the overlay opens with the template's prompt, and
    // sending it analyses exactly that text.
    keys({QStringLiteral("super+shift+1")});
    ASSERT_TRUE(until([&] { return composerShown(); })) << failure();
    shot(QStringLiteral("templates-4-overlay"));
    keys({QStringLiteral("Return")});
    QJsonArray entries;
    ASSERT_TRUE(until([&] {
        entries = history();
        return !entries.isEmpty();
    })) << failure();
    EXPECT_EQ(entries.first().toObject().value("roughPrompt").toString(),
              "Run a security check on this code");
}

} // namespace
