/*
 * Tests check the animated controls against MotionPreference. Forced to false, motion is allowed:
 * IridescentText, EmberToggle, StaggeredEntry, CrossFade and AnimatedValue move over time. Forced
 * to true, meaning reduced motion, each shows its end state at once, or for iridescence and loops
 * holds a fixed value. The fixture clears the forced value after every test so it does not leak
 * into the next. Several tests wait on timers with qWait, qWaitFor or waitUntil, so they run under
 * a live event loop.
 */
#include "controls/AnimatedValue.h"
#include "controls/CrossFade.h"
#include "controls/EmberToggle.h"
#include "controls/IridescentText.h"
#include "controls/SegmentedControl.h"
#include "controls/StaggeredEntry.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "TestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Forces the preference for one test and restores the desktop's afterwards.
class Motion : public testing::Test {
protected:
    // force(std::nullopt) returns the preference to the desktop's own setting.
    void TearDown() override { MotionPreference::force(std::nullopt); }
    // Returns an owning raw pointer; each test wraps it in a unique_ptr.
    static IridescentText* heading() {
        return new IridescentText(QStringLiteral("Vellaro"),
                                  AppTheme::dark().display(28, QFont::Bold));
    }
};

TEST_F(Motion, IridescenceMovesOnlyWhileShown) {
    MotionPreference::force(false);
    std::unique_ptr<IridescentText> text(heading());
    EXPECT_FALSE(text->isAnimating());
    // Animation starts only on show, so the phase differs after 120 ms and stops again on hide.
    text->show();
    EXPECT_TRUE(text->isAnimating());
    const qreal first = text->phase();
    QTest::qWait(120);
    EXPECT_NE(text->phase(), first);
    text->hide();
    EXPECT_FALSE(text->isAnimating());
}

TEST_F(Motion, ReducedMotionHoldsIridescenceAtTheMiddle) {
    MotionPreference::force(true);
    std::unique_ptr<IridescentText> text(heading());
    text->show();
    EXPECT_FALSE(text->isAnimating());
    QTest::qWait(50);
    // Under reduced motion the phase sits at 0.5 even after 50 ms have passed.
    EXPECT_DOUBLE_EQ(text->phase(), 0.5);
}

TEST_F(Motion, ToggleKnobEasesOrJumpsUnderReducedMotion) {
    MotionPreference::force(false);
    EmberToggle easing(false, [](bool) {});
    easing.show();
    easing.setValue(true);
    // Right after setValue the knob is still short of 1.0 while it eases; it must arrive within a
    // second.
    EXPECT_LT(easing.knobPosition(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return easing.knobPosition() == 1.0; }, 1000));

    MotionPreference::force(true);
    EmberToggle still(false, [](bool) {});
    still.show();
    still.setValue(true);
    // Under reduced motion the knob is at 1.0 as soon as setValue returns.
    EXPECT_EQ(still.knobPosition(), 1.0);
}

TEST_F(Motion, StaggeredEntryRunsOnceWhenFirstShownAndNotAtAllWhenReduced) {
    MotionPreference::force(false);
    StaggeredEntry entry(new QLabel(QStringLiteral("row")), 3);
    // The entry's duration for index 3 is 290 ms.
    EXPECT_EQ(StaggeredEntry::durationFor(3), 290);
    entry.show();
    EXPECT_TRUE(entry.isEntering());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !entry.isEntering(); }, 2000));
    // Once entered, the child is left without a graphics effect.
    EXPECT_EQ(entry.child()->graphicsEffect(), nullptr);
    entry.hide();
    entry.show();
    // Hiding and showing again does not replay the entry.
    EXPECT_FALSE(entry.isEntering());

    MotionPreference::force(true);
    StaggeredEntry reduced(new QLabel(QStringLiteral("row")), 0);
    reduced.show();
    EXPECT_FALSE(reduced.isEntering());
    EXPECT_EQ(reduced.child()->graphicsEffect(), nullptr);
}

TEST_F(Motion, CrossFadeEasesTheIncomingScreenInAndGoesAwayAtTheEnd) {
    MotionPreference::force(false);
    QWidget host;
    host.resize(400, 300);
    host.show();
    QPixmap outgoing(400, 300);
    outgoing.fill(Qt::red);
    QList<qreal> steps;
    // The fade covers the host with the outgoing red picture for 420 ms, reporting the incoming
    // fraction to the callback.
    QPointer<CrossFade> fade = CrossFade::start(&host, host.rect(), outgoing, Qt::black, 420,
                                                [&](qreal in) { steps << in; });
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->isRunning());
    // The fade lets mouse events through to the host beneath, so clicks still reach the incoming
    // screen during the fade.
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fade->geometry(), host.rect());
    // The fade deletes itself at the end, which clears the QPointer. Its steps run from 0 to 1 and
    // never go back.
    ASSERT_TRUE(testing_support::waitUntil([&] { return fade.isNull(); }));
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps.first(), 0);
    EXPECT_EQ(steps.last(), 1);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    // Reduced motion, or a host not on screen: the new screen is in place at once.
    for (bool reduced : {true, false}) {
        MotionPreference::force(reduced);
        // The first pass is reduced motion with the host shown; the second allows motion but hides
        // the host, so each reason is tested alone.
        if (!reduced)
            host.hide();
        steps.clear();
        // Either way start returns null and the callback hears 1 once, the final state.
        EXPECT_FALSE(CrossFade::start(&host, host.rect(), outgoing, Qt::black, 420,
                                      [&](qreal in) { steps << in; }));
        EXPECT_EQ(steps, QList<qreal>{1});
    }
}

TEST_F(Motion, AOneOffRunStepsToItsEndAndGoesAway) {
    MotionPreference::force(false);
    QObject owner;
    QList<qreal> steps;
    int done = 0;
    // once drives a value from 0 to 1 over 120 ms with OutCubic easing, then calls done and
    // removes itself.
    QPointer<AnimatedValue> run = AnimatedValue::once(
        &owner, {120, QEasingCurve::OutCubic}, 0, 1, [&](qreal t) { steps << t; }, [&] { ++done; });
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->isRunning());
    ASSERT_TRUE(testing_support::waitUntil([&] { return run.isNull(); }));
    EXPECT_EQ(done, 1);
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.last(), 1);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    // Stopped on the way: no end is heard, and it goes all the same.
    run = AnimatedValue::once(
        &owner, {5000}, 0, 1, [](qreal) {}, [&] { ++done; });
    ASSERT_TRUE(run);
    run->stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run.isNull());
    EXPECT_EQ(done, 1);
}

TEST_F(Motion, UnderReducedMotionEveryRunEndsAtOnceAndLoopsStandStill) {
    MotionPreference::force(true);
    QObject owner;
    QList<qreal> steps;
    int done = 0;
    // Under reduced motion once returns nullptr, having already sent the end value 1 and called
    // done.
    EXPECT_EQ(AnimatedValue::once(
                  &owner, {300}, 0, 1, [&](qreal t) { steps << t; }, [&] { ++done; }),
              nullptr);
    EXPECT_EQ(steps, QList<qreal>{1});
    EXPECT_EQ(done, 1);

    AnimatedValue value(&owner, AnimatedValue::Motion{300}, 0);
    int finished = 0;
    QObject::connect(&value, &AnimatedValue::finished, [&] { ++finished; });
    // run and animateTo jump straight to their targets, 0.6 then 0.2. Each still emits finished,
    // hence 2.
    value.run(0, 0.6);
    EXPECT_FALSE(value.isRunning());
    EXPECT_EQ(value.value(), 0.6);
    value.animateTo(0.2);
    EXPECT_EQ(value.value(), 0.2);
    EXPECT_EQ(finished, 2);

    // A loop count of -1 repeats forever. Under reduced motion it is not run, and the value stays
    // at its initial 0.25 rather than the run's end of 1.
    AnimatedValue loop(&owner, AnimatedValue::Motion{300, QEasingCurve::Linear, -1}, 0.25);
    loop.run(0, 1);
    EXPECT_FALSE(loop.isRunning());
    EXPECT_EQ(loop.value(), 0.25);
    EXPECT_FALSE(AnimatedValue::moves());
}

} // namespace
