/*
 * Exercises the three-step OnboardingFlow through clicks and key presses on its real widgets. The
 * fixture supplies two fake actions: one records each hotkey combination the flow asks to apply
 * and can refuse it, and one records each profile the flow submits. The flow is built and shown in
 * the fixture's constructor, so every test starts on step 0. Steps are reached either with the
 * buttons or directly with goToStep().
 */
#include "features/main/OnboardingFlow.h"

#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/HotkeyCapture.h"
#include "controls/KeycapBadge.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"
#include "features/main/DotPagination.h"
#include "features/main/FlowStepCards.h"
#include "features/main/FramedPreview.h"

#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Clicks at the widget's center rather than its top-left corner, so the press lands inside the
// painted area.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class OnboardingFlowTest : public testing::Test {
protected:
    OnboardingFlowTest()
        : flow(OnboardingFlow::Actions{
              [this](QString c) -> QCoro::Task<OnboardingFlow::HotkeyOutcome> {
                  chosen << c;
                  OnboardingFlow::HotkeyOutcome outcome;
                  // When a refusal is set, the outcome reports the default combination as still
                  // active and passes the refusal text on as the problem. Otherwise the requested
                  // combination becomes active.
                  outcome.active = refusal ? QStringLiteral("⌘⇧E") : c;
                  outcome.problem = refusal;
                  co_return outcome;
              },
              [this](UserProfile p) -> QCoro::Task<> {
                  profiles << p;
                  co_return;
              }}) {
        flow.resize(1100, 720);
        flow.show();
    }

    void clickChip(const char* label) {
        SelectChip* chip = flow.chip(QString::fromUtf8(label));
        ASSERT_TRUE(chip) << label;
        click(chip);
    }

    QStringList chosen;
    // Set: the desktop refuses every combination, and ⌘⇧E stays in force.
    std::optional<QString> refusal;
    QList<UserProfile> profiles;
    OnboardingFlow flow;
};

// Step 1 shows step cards, while steps 0 and 2 show a framed preview; on step 2 the preview is
// checked. Back and primary move one step at a time, and the pagination tracks the step.
TEST_F(OnboardingFlowTest, StepsMoveWithTheButtonsAndThePaginationFollows) {
    EXPECT_EQ(flow.step(), 0);
    EXPECT_TRUE(qobject_cast<FramedPreview*>(flow.illustration()));
    EXPECT_EQ(flow.pagination()->current(), 0);
    EXPECT_EQ(flow.primaryButton()->label(), "Get started");
    click(flow.primaryButton());
    EXPECT_EQ(flow.step(), 1);
    EXPECT_TRUE(qobject_cast<FlowStepCards*>(flow.illustration()));
    click(flow.backButton());
    EXPECT_EQ(flow.step(), 0);
    click(flow.primaryButton());
    click(flow.primaryButton()); // "Continue", always enabled
    EXPECT_EQ(flow.step(), 2);
    auto* preview = qobject_cast<FramedPreview*>(flow.illustration());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->checked());

    // Two faded earlier pills and a wide current one.
    const DotPagination* dots = flow.pagination();
    EXPECT_EQ(dots->current(), 2);
    // Earlier pills are 8 wide and the current one is 22. Pill 1 starting at 14 fits an 8-wide
    // first pill followed by a 6-pixel gap.
    EXPECT_EQ(dots->pillRect(0).width(), 8);
    EXPECT_EQ(dots->pillRect(1).width(), 8);
    EXPECT_EQ(dots->pillRect(2).width(), 22);
    EXPECT_EQ(dots->pillRect(1).left(), 14);
    click(flow.backButton());
    EXPECT_EQ(flow.step(), 1);
}

TEST_F(OnboardingFlowTest, ACapturedHotkeyIsShownAndStoredAtOnceAndAModifierAloneChangesNothing) {
    flow.goToStep(1);
    EXPECT_EQ(flow.hotkey(), "⌘⇧E");
    EXPECT_EQ(flow.keycaps()->keycaps(), QStringList({"Super", "Shift", "E"}));
    EXPECT_FALSE(flow.hotkeyCapture());
    click(flow.changeHotkeyButton());
    ASSERT_TRUE(flow.capturing());
    HotkeyCapture* capture = flow.hotkeyCapture();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->hint(), "Press any key combination...");

    // A press of a bare modifier leaves capture running and asks for nothing. The combination is
    // applied as soon as a non-modifier key arrives, and capture ends.
    QTest::keyClick(capture, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(flow.capturing());
    EXPECT_TRUE(chosen.isEmpty());

    QTest::keyClick(capture, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(flow.capturing());
    EXPECT_EQ(chosen, QStringList({"⌃⌥K"}));
    EXPECT_EQ(flow.keycaps()->keycaps(), QStringList({"Ctrl", "Alt", "K"}));
    EXPECT_TRUE(flow.changeHotkeyButton());

    // Moving away from step 1 and back keeps the captured combination and does not apply it again,
    // so chosen still holds exactly one request.
    click(flow.backButton());
    click(flow.primaryButton());
    EXPECT_EQ(flow.keycaps()->keycaps(), QStringList({"Ctrl", "Alt", "K"}));
    click(flow.primaryButton());
    click(flow.backButton());
    EXPECT_EQ(flow.keycaps()->keycaps(), QStringList({"Ctrl", "Alt", "K"}));
    EXPECT_EQ(chosen.size(), 1);
}

// After a refusal, the flow shows the combination reported as active, not the one that was
// captured, and exposes the refusal text as hotkeyProblem().
TEST_F(OnboardingFlowTest, ARefusedHotkeyGivesWayToTheOneInForceAndSaysWhy) {
    refusal = QStringLiteral("The analysis hotkey ⌃⌥K could not be registered: taken. "
                             "Super+Shift+E stays in use.");
    flow.goToStep(1);
    click(flow.changeHotkeyButton());
    QTest::keyClick(flow.hotkeyCapture(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(chosen, QStringList({"⌃⌥K"}));
    EXPECT_EQ(flow.hotkey(), "⌘⇧E");
    EXPECT_EQ(flow.keycaps()->keycaps(), QStringList({"Super", "Shift", "E"}));
    EXPECT_EQ(flow.hotkeyProblem(), refusal);
}

// Start stays inactive, and a click on it submits nothing, until an experience level, at least one
// tool and a focus are all chosen. Experience chips replace one another, while tool chips toggle.
// Tools keep the order in which they were selected, so Codex re-selected after Cursor comes
// second.
TEST_F(OnboardingFlowTest, StartIsEnabledOnlyWithEveryAnswerAndTheToolsKeepTheirOrder) {
    flow.goToStep(2);
    EXPECT_EQ(flow.toneControl()->selected(), "explained");
    GradientButton* start = flow.primaryButton();
    EXPECT_EQ(start->label(), "Start using Vellaro");
    EXPECT_FALSE(start->isActive());
    click(start);
    testing_support::drainEvents();
    EXPECT_TRUE(profiles.isEmpty());

    clickChip("I write some code");
    clickChip("I'm a developer");
    EXPECT_FALSE(flow.chip(QStringLiteral("I write some code"))->isSelected());
    clickChip("Codex");
    clickChip("Cursor");
    clickChip("Codex");
    EXPECT_FALSE(flow.chip(QStringLiteral("Codex"))->isSelected());
    EXPECT_FALSE(start->isActive()); // no focus yet
    clickChip("Client sites");
    EXPECT_TRUE(start->isActive());
    clickChip("Codex");
    EXPECT_EQ(flow.tools(), QStringList({"Cursor", "Codex"}));
    clickChip("Cursor");
    clickChip("Codex");
    EXPECT_FALSE(start->isActive()); // no tool left
    clickChip("Cursor");
    clickChip("Codex");
    clickChip("Mobile");
    // Segment 0 of the tone control is the technical tone, replacing the "explained" default.
    QTest::mouseClick(flow.toneControl(), Qt::LeftButton, {},
                      flow.toneControl()->segmentRect(0).center());

    // Back and forth keeps the answers.
    click(flow.backButton());
    flow.goToStep(2);
    EXPECT_TRUE(flow.chip(QStringLiteral("Mobile"))->isSelected());
    EXPECT_TRUE(flow.chip(QStringLiteral("Cursor"))->isSelected());
    EXPECT_EQ(flow.toneControl()->selected(), "technical");

    click(flow.primaryButton());
    ASSERT_TRUE(waitUntil([&] { return !profiles.isEmpty(); }));
    const UserProfile& p = profiles.first();
    EXPECT_EQ(p.experienceLevel(), ExperienceLevel::developer);
    EXPECT_EQ(p.primaryTools(), QStringList({"Cursor", "Codex"}));
    EXPECT_EQ(p.projectFocus(), ProjectFocus::mobile);
    EXPECT_EQ(p.tonePreference(), ToneLevel::technical);
    // Submitting the profile does not apply the hotkey again.
    EXPECT_TRUE(chosen.isEmpty()); // nothing but the hotkey is stored on the way
}

} // namespace
