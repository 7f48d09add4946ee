/*
 * Tests how MotionPreference follows a desktop motion setting. HeldDesktop counts its reads and
 * suspends each read until `answer` emits the signal that resumes it, so a test controls whether
 * and when the desktop replies. The fixture clears the environment override before each test.
 * After each test it detaches the desktop and writes back the value captured when the fixture was
 * built.
 */
#include "theme/MotionPreference.h"
#include "platform/DesktopMotionSetting.h"

#include "TestSupport.h"

#include <QCoroSignal>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// A desktop that answers only when the test says so, or never.
class HeldDesktop : public QObject, public DesktopMotionSetting {
    Q_OBJECT
public:
    QCoro::Task<std::optional<QString>> read() override {
        ++reads;
        // The coroutine suspends here until `answered` is emitted, then returns the emitted text.
        const auto said = co_await qCoro(this, &HeldDesktop::answered);
        co_return said;
    }
    void answer(const QString& enableAnimations) { Q_EMIT answered(enableAnimations); }
    int reads = 0;

Q_SIGNALS:
    void answered(QString enableAnimations);
};

class FollowingTheDesktop : public testing::Test {
protected:
    void SetUp() override { qunsetenv("VELLARO_REDUCED_MOTION"); }
    void TearDown() override {
        MotionPreference::followDesktop(nullptr);
        qputenv("VELLARO_REDUCED_MOTION", m_environment);
    }

private:
    QByteArray m_environment = qgetenv("VELLARO_REDUCED_MOTION");
};

TEST_F(FollowingTheDesktop, MotionIsFullUntilTheAnswerComesThenFollowsIt) {
    auto desktop = std::make_shared<HeldDesktop>();
    MotionPreference::followDesktop(desktop);
    // Nothing waited for the desktop: it has been asked, and has not answered.
    EXPECT_EQ(desktop->reads, 1);
    EXPECT_FALSE(MotionPreference::reducedMotion());
    // An enable-animations value of "false" from the desktop is expected to mean reduced motion.
    desktop->answer(QStringLiteral("false\n"));
    EXPECT_TRUE(testing_support::waitUntil([] { return MotionPreference::reducedMotion(); }));
}

TEST_F(FollowingTheDesktop, ADesktopThatNeverAnswersLeavesFullMotion) {
    auto desktop = std::make_shared<HeldDesktop>();
    MotionPreference::followDesktop(desktop);
    testing_support::drainEvents();
    EXPECT_FALSE(MotionPreference::reducedMotion());
}

TEST_F(FollowingTheDesktop, AnAnswerToAnEarlierRequestIsDropped) {
    auto earlier = std::make_shared<HeldDesktop>();
    MotionPreference::followDesktop(earlier);
    auto later = std::make_shared<HeldDesktop>();
    MotionPreference::followDesktop(later);
    // The earlier desktop has been replaced, so its answer must not change the preference.
    earlier->answer(QStringLiteral("false"));
    testing_support::drainEvents();
    EXPECT_FALSE(MotionPreference::reducedMotion());
    later->answer(QStringLiteral("false"));
    EXPECT_TRUE(testing_support::waitUntil([] { return MotionPreference::reducedMotion(); }));
}

TEST_F(FollowingTheDesktop, TheEnvironmentDecidesWithoutAskingTheDesktop) {
    // A set environment value decides the preference by itself, so the desktop is never read and
    // the count stays 0.
    qputenv("VELLARO_REDUCED_MOTION", "0");
    auto desktop = std::make_shared<HeldDesktop>();
    MotionPreference::followDesktop(desktop);
    EXPECT_EQ(desktop->reads, 0);
}

} // namespace

#include "MotionPreferenceTest.moc"
