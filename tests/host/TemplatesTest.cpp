// The quick templates section from outside: binding "Security check" to Ctrl+Alt+S on the
// screen registers it at once, and pressing it anywhere opens the overlay with that template's
// prompt in the composer. Where to click is laid out offscreen by the same widgets.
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

class TemplatesTest : public SignedInApp {
protected:
    // The overlay is shown at the composer's size (740 × 370).
    bool composerShown() const {
        const auto ids = x.run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Vellaro Overlay$")});
        if (!ids || ids->trimmed().isEmpty())
            return false;
        const auto geometry = x.run(QStringLiteral("xdotool"),
                                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                     ids->trimmed().section(QLatin1Char('\n'), 0, 0)});
        return geometry && geometry->contains(QStringLiteral("HEIGHT=370\n"));
    }
};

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

    // Nothing holds Ctrl+Alt+S yet: the press reaches the capture box.
    keys({QStringLiteral("ctrl+alt+s")});
    ASSERT_TRUE(logged(QStringLiteral("[templates] security bound to ⌃⌥S"))) << failure();
    ASSERT_TRUE(logged(QStringLiteral("[hotkey] 1 template hotkeys registered"))) << failure();
    // Kept in the account's own box, sealed with its key.
    EXPECT_EQ(openStore()->entries(QStringLiteral("template_bindings_") + userId).size(), 1);
    shot(QStringLiteral("templates-3-bound"));

    // Now the press is the global hotkey: the overlay opens with the template's prompt, and
    // sending it analyses exactly that text.
    keys({QStringLiteral("ctrl+alt+s")});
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
