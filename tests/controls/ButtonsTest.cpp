/*
 * Tests drive the shared clickable controls with simulated mouse and key events, then check when
 * each one runs its action and what it reports to assistive tools. GradientButton is checked in
 * four cases, crossing enabled or not with an action or none. Further tests render it offscreen to
 * compare pixel alpha, and switch its action and enabled state on a live button. The ghost buttons
 * and PressableScale get one click each. KeycapBadge is checked for how it splits a shortcut into
 * keycaps and how its two sizes compare.
 */
#include "controls/GhostButton.h"
#include "controls/GhostButtonSmall.h"
#include "controls/GradientButton.h"
#include "controls/KeycapBadge.h"
#include "controls/PressableScale.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks aim at the centre of buttonRect, the drawn button, rather than at the centre of the
// widget's whole rect.
QPoint middleOf(const GradientButton& b) {
    return b.buttonRect().center().toPoint();
}

// One row of the table; reacts is the expected outcome, and in the four rows below it is true only
// when the button is both enabled and given an action.
struct GradientCase {
    const char* name;
    bool enabled;
    bool withAction;
    bool reacts;
};

// googletest calls this to name a case in failure output instead of dumping the struct's bytes.
void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << c.name;
}

class GradientButtonActivity : public testing::TestWithParam<GradientCase> {};

TEST_P(GradientButtonActivity, ReactsOnlyWhenEnabledWithAnAction) {
    const GradientCase& c = GetParam();
    // One mouse click and one Space press each run the action once, so a reacting button ends at 2
    // and any other at 0.
    int clicks = 0;
    GradientButton button(QStringLiteral("Improve prompt"),
                          c.withAction ? GradientButton::Action([&] { ++clicks; })
                                       : GradientButton::Action(),
                          QStringLiteral("⌘↵"), c.enabled);
    button.resize(button.sizeHint());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, middleOf(button));
    // The Space press goes to the button once it holds the focus.
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, c.reacts ? 2 : 0);
    EXPECT_EQ(button.isActive(), c.reacts);

    // Assistive tools see a button with its label, enabled or not.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Improve prompt"));
    // Disabled follows reacts rather than the enabled flag, so an enabled button without an action
    // also reads as disabled.
    EXPECT_EQ(a->state().disabled, !c.reacts);
}

// The last argument names each instance after its row, giving test names such as
// Cases/GradientButtonActivity.ReactsOnlyWhenEnabledWithAnAction/EnabledWithAction.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientButtonActivity,
    testing::Values(GradientCase{"EnabledWithAction", true, true, true},
                    GradientCase{"EnabledWithoutAction", true, false, false},
                    GradientCase{"DisabledWithAction", false, true, false},
                    GradientCase{"DisabledWithoutAction", false, false, false}),
    [](const testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST(GradientButton, InactiveButtonIsDrawnAtHalfOpacityWithoutGlow) {
    // The button is rendered into a transparent ARGB image without being shown, so only its own
    // painting sets alpha.
    auto render = [](bool active) {
        GradientButton button(QStringLiteral("Go"),
                              active ? GradientButton::Action([] {}) : GradientButton::Action());
        button.resize(200, button.sizeHint().height());
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage active = render(true);
    const QImage inactive = render(false);
    // Inside the button the fill is opaque when active and half transparent when not.
    const QPoint inside(30, active.height() / 2);
    EXPECT_EQ(qAlpha(active.pixel(inside)), 255);
    EXPECT_NEAR(qAlpha(inactive.pixel(inside)), 128, 2);
    // Below the button only the active one glows.
    const QPoint below(100, active.height() - 6);
    EXPECT_GT(qAlpha(active.pixel(below)), 0);
    EXPECT_EQ(qAlpha(inactive.pixel(below)), 0);
}

TEST(GradientButton, BecomesActiveWhenGivenAnAction) {
    int clicks = 0;
    // An empty action leaves the button inactive until setAction gives it one;
    // setButtonEnabled(false) then stops clicks again.
    GradientButton button(QStringLiteral("Go"), {});
    button.resize(button.sizeHint());
    button.show();
    button.setAction([&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, middleOf(button));
    EXPECT_EQ(clicks, 1);
    button.setButtonEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, middleOf(button));
    EXPECT_EQ(clicks, 1);
}

TEST(GradientButton, PressReleasedOutsideDoesNotClick) {
    int clicks = 0;
    GradientButton button(QStringLiteral("Go"), [&] { ++clicks; });
    button.resize(button.sizeHint());
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, middleOf(button));
    // The release lands at (-20, -20), outside the widget, so the press started inside does not
    // count as a click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(clicks, 0);
}

TEST(ClickableControls, ClickRunsTheAction) {
    int ghost = 0, small = 0, pressable = 0;
    GhostButton ghostButton(QStringLiteral("Skip"), [&] { ++ghost; });
    GhostButtonSmall smallButton(QStringLiteral("Change"), [&] { ++small; });
    auto* label = new QLabel(QStringLiteral("child"));
    // The wrapper is built around a parentless label and checked like the buttons, plus its
    // pointing-hand cursor.
    PressableScale wrapper(label, [&] { ++pressable; });
    for (QWidget* w : std::initializer_list<QWidget*>{&ghostButton, &smallButton, &wrapper}) {
        w->resize(w->sizeHint());
        w->show();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    EXPECT_EQ(ghost, 1);
    EXPECT_EQ(small, 1);
    EXPECT_EQ(pressable, 1);
    EXPECT_EQ(wrapper.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ClickableControls, PressableWithoutActionIgnoresClicksSafely) {
    PressableScale wrapper(new QLabel(QStringLiteral("child")));
    wrapper.resize(100, 30);
    wrapper.show();
    // With no action, the test passes as long as the click returns; SUCCEED only records that it
    // got here.
    QTest::mouseClick(&wrapper, Qt::LeftButton, {}, wrapper.rect().center());
    SUCCEED();
}

TEST(KeycapBadge, OneKeycapPerCharacter) {
    EXPECT_EQ(KeycapBadge(QStringLiteral("⌘⇧E")).keycaps(), (QStringList{"⌘", "⇧", "E"}));
    // Keycaps are split per character with no key names, so "Space" becomes five letter keycaps.
    EXPECT_EQ(KeycapBadge(QStringLiteral("⌘⇧Space")).keycaps(),
              (QStringList{"⌘", "⇧", "S", "p", "a", "c", "e"}));
    // A character outside the basic plane is one keycap, not two halves.
    EXPECT_EQ(KeycapBadge(QStringLiteral("⌘😀")).keycaps(), (QStringList{"⌘", "😀"}));
    EXPECT_TRUE(KeycapBadge(QString()).keycaps().isEmpty());
}

TEST(KeycapBadge, SmallIsSmallerThanMedium) {
    // Both badges get the same text, so any difference comes from the size alone.
    const QSize small = KeycapBadge(QStringLiteral("⌘⇧E"), KeycapSize::small).sizeHint();
    const QSize medium = KeycapBadge(QStringLiteral("⌘⇧E"), KeycapSize::medium).sizeHint();
    EXPECT_LT(small.width(), medium.width());
    EXPECT_LT(small.height(), medium.height());
}

} // namespace
