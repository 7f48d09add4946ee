/*
 * Tests the sign-in and registration screen over real accounts stored in a temporary SQLite
 * folder. The box store is wrapped so a test can make it fail. SetUp builds the chain store, then
 * account store, then auth service, then screen, and the screen reports each successful sign-in
 * through a counter. The tests fill the fields, press the primary button or Return, and wait until
 * the screen is no longer busy. They then read the error, the labels, the stored account and the
 * counter. The tests also cover the eye buttons, mode switching, a screen destroyed while busy,
 * very long or non-Latin input, and the decorative panel's motion.
 */
#include "features/main/RegistrationScreen.h"

#include "controls/GradientButton.h"
#include "controls/IconButton.h"
#include "features/main/AuthField.h"
#include "features/main/FlowingPathsPanel.h"
#include "platform/SqliteBoxStore.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "theme/MotionPreference.h"

#include "FailingBoxStore.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

void click(QWidget* w) {
    // Clicks the widget's centre, not its default point, so the press lands inside buttons drawn
    // with rounded shapes or padding.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void type(AuthField* field, const QString& text) {
    // Clears the field first so the new text replaces the old one rather than being appended to
    // it.
    field->edit()->clear();
    QTest::keyClicks(field->edit(), text);
}

// A sign-in screen over accounts on disk; the store can be made to fail.
class RegistrationScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // Opening the SQLite store must succeed; `value()` is taken straight from the result. The
        // failing wrapper then owns the opened store.
        store =
            std::make_unique<FailingBoxStore>(std::move(SqliteBoxStore::open(dir.path()).value()));
        accounts = std::make_unique<HiveAccountStore>(store->box(QStringLiteral("accounts")));
        auth = std::make_unique<AuthService>(*accounts, QString());
        screen = std::make_unique<RegistrationScreen>(
            RegistrationScreen::Inputs{*auth, [this] { ++authenticated; }});
        screen->resize(1100, 720);
        screen->show();
    }

    void submitAndWait() {
        click(screen->primaryButton());
        // Submission runs asynchronously, so the helper waits for the busy flag to clear before
        // the caller reads the error.
        ASSERT_TRUE(waitUntil([&] { return !screen->busy(); }));
    }

    void fillRegistration(const QString& name, const QString& email, const QString& password,
                          const QString& confirm) {
        type(screen->fullNameField(), name);
        type(screen->emailField(), email);
        type(screen->passwordField(), password);
        type(screen->confirmField(), confirm);
    }

    // Declared first, so the folder is removed last, after the screen, auth service and stores
    // built over it are destroyed in reverse order.
    testing_support::TempDir dir;
    std::unique_ptr<FailingBoxStore> store;
    std::unique_ptr<HiveAccountStore> accounts;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<RegistrationScreen> screen;
    int authenticated = 0;
};

TEST_F(RegistrationScreenTest, OpensToRegisterAndSwitchingModeKeepsTheFieldsAndClearsTheError) {
    EXPECT_FALSE(screen->signInMode());
    EXPECT_EQ(screen->title(), "Get started");
    EXPECT_EQ(screen->subtitle(), "Create your account to get started");
    EXPECT_EQ(screen->primaryButton()->label(), "Create Account");
    EXPECT_EQ(screen->modeLinkText(), "Already have an account? Sign In");
    EXPECT_EQ(screen->continueButtons().size(), 2);

    submitAndWait();
    // With every field empty, the first message is about the name, so the name is checked before
    // the other fields.
    EXPECT_EQ(screen->error(), "Enter your full name.");

    fillRegistration(QStringLiteral("Ana"), QStringLiteral("ana@x"), QStringLiteral("password1"),
                     QStringLiteral("password1"));
    submitAndWait();
    // "ana@x" passes the name check but fails the email check, even though the passwords match.
    EXPECT_EQ(screen->error(), "Enter a valid email address.");

    click(screen->modeLink());
    EXPECT_TRUE(screen->signInMode());
    // Switching mode clears the error. The fields below keep their text.
    EXPECT_FALSE(screen->error());
    EXPECT_EQ(screen->title(), "Welcome back");
    EXPECT_EQ(screen->subtitle(), "Sign in to your Vellaro account");
    EXPECT_EQ(screen->primaryButton()->label(), "Sign In");
    EXPECT_EQ(screen->modeLinkText(), "Don't have an account? Create one");
    EXPECT_FALSE(screen->fullNameField()->isVisible());
    EXPECT_FALSE(screen->confirmField()->isVisible());
    EXPECT_TRUE(screen->emailField()->isVisible());

    click(screen->modeLink());
    EXPECT_FALSE(screen->signInMode());
    EXPECT_TRUE(screen->fullNameField()->isVisible());
    // Switching back shows the hidden fields with the text they held before.
    EXPECT_EQ(screen->fullNameField()->text(), "Ana");
    EXPECT_EQ(screen->confirmField()->text(), "password1");
    EXPECT_EQ(screen->emailField()->text(), "ana@x");

    // The two "Continue with" buttons are there and do nothing.
    for (QWidget* button : screen->continueButtons())
        click(button);
    EXPECT_FALSE(screen->busy());
    EXPECT_FALSE(screen->signInMode());
    EXPECT_EQ(authenticated, 0);
}

TEST_F(RegistrationScreenTest, BusyWhileHashingASecondPressDoesNothingAndSuccessRunsOnce) {
    fillRegistration(QStringLiteral("Ana Lima"), QStringLiteral("ana@example.com"),
                     QStringLiteral("correct horse"), QStringLiteral("correct horse"));
    click(screen->primaryButton());
    // Busy is true right after the click, before hashing ends.
    ASSERT_TRUE(screen->busy());
    EXPECT_EQ(screen->primaryButton()->label(), "Please wait...");
    EXPECT_FALSE(screen->primaryButton()->isActive());
    click(screen->primaryButton());
    // Neither the second click nor Return may start a second submission while busy. The count
    // below proves only one ran.
    QTest::keyClick(screen->passwordField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return authenticated > 0; }));
    testing_support::drainEvents();
    EXPECT_EQ(authenticated, 1);
    ASSERT_TRUE(auth->account());
    EXPECT_EQ(auth->account()->email(), "ana@example.com");
    // Exactly one account is stored, showing that the extra presses did not register twice.
    EXPECT_EQ(accounts->readAccounts().size(), 1);

    // Signing in from the other mode, with Return in the password field.
    await(auth->signOut());
    // The email field still holds the address typed in register mode, because switching mode keeps
    // the fields.
    click(screen->modeLink());
    type(screen->passwordField(), QStringLiteral("wrong horse"));
    click(screen->primaryButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(screen->error(), "Incorrect email or password.");
    EXPECT_EQ(authenticated, 1);
    type(screen->passwordField(), QStringLiteral("correct horse"));
    // Return in the password field submits in sign-in mode as well. The error clears on success.
    QTest::keyClick(screen->passwordField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return authenticated == 2; }));
    EXPECT_FALSE(screen->error());
}

TEST_F(RegistrationScreenTest, AStoreFailureShowsTheLocalSaveMessageAndAGoneScreenDropsTheResult) {
    fillRegistration(QStringLiteral("Ana"), QStringLiteral("ana@example.com"),
                     QStringLiteral("correct horse"), QStringLiteral("correct horse"));
    // With failFrom(1) the account save fails. The screen shows kSaveFailed, restores the button
    // label and keeps the fields.
    store->failFrom(1);
    submitAndWait();
    EXPECT_EQ(screen->error(), RegistrationScreen::kSaveFailed);
    EXPECT_EQ(screen->error(), "Could not save your account locally. Please try again.");
    EXPECT_EQ(screen->primaryButton()->label(), "Create Account");
    EXPECT_FALSE(auth->account());
    EXPECT_EQ(screen->fullNameField()->text(), "Ana");

    // With failFrom(0) the save goes through, as the account appearing later shows.
    store->failFrom(0);
    click(screen->primaryButton());
    ASSERT_TRUE(screen->busy());
    // The screen is destroyed mid-submission. The auth service still completes the sign-up, but
    // the screen's callback must not run, so the count stays 0.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return auth->account().has_value(); }));
    testing_support::drainEvents();
    EXPECT_EQ(authenticated, 0);
}

TEST_F(RegistrationScreenTest, LongAndNonLatinFieldsReachTheAccountWhole) {
    // A 100 000-character name, and a password that mixes an umlaut, an emoji and 100 000 more
    // characters, must survive hashing and storage unchanged.
    const QString name(100000, QChar(u'n'));
    const QString password = QStringLiteral("p\u00e4ss \U0001F511 ") + QString(100000, QChar(u'x'));
    screen->fullNameField()->edit()->setText(name);
    screen->emailField()->edit()->setText(QStringLiteral("\u00e9milie@\u4f8b\u3048.jp"));
    screen->passwordField()->edit()->setText(password);
    screen->confirmField()->edit()->setText(password);
    submitAndWait();
    ASSERT_TRUE(auth->account()) << screen->error().value_or(QString()).toStdString();
    EXPECT_EQ(auth->account()->fullName(), name);
    await(auth->signOut());
    EXPECT_TRUE(
        await(auth->signIn(QStringLiteral("\u00c9MILIE@\u4f8b\u3048.jp"), password)).success());
}

TEST_F(RegistrationScreenTest, EyeButtonsShowAndHideEachPasswordOnItsOwn) {
    AuthField* password = screen->passwordField();
    AuthField* confirm = screen->confirmField();
    EXPECT_EQ(password->edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->eyeButton()->icon(), OverlayIcon::eyeOff);
    click(password->eyeButton());
    EXPECT_EQ(password->edit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->eyeButton()->icon(), OverlayIcon::eye);
    EXPECT_EQ(confirm->edit()->echoMode(), QLineEdit::Password);
    click(confirm->eyeButton());
    // Each field's echo mode flips on its own: after these clicks the password is hidden again
    // while the confirm field stays shown.
    click(password->eyeButton());
    EXPECT_EQ(password->edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirm->edit()->echoMode(), QLineEdit::Normal);
    // The email field has no eye button, so this returns null.
    EXPECT_FALSE(screen->emailField()->eyeButton());
}

TEST_F(RegistrationScreenTest, TheFlowingPathsMoveOnlyWhileShownAndStandStillUnderReducedMotion) {
    FlowingPathsPanel* panel = screen->decorativePanel();
    // This test binary asks for reduced motion.
    EXPECT_FALSE(panel->isAnimating());
    // Under reduced motion the panel stands still at phase 0.4.
    EXPECT_DOUBLE_EQ(panel->phase(), 0.4);

    MotionPreference::force(false);
    screen->hide();
    // Hiding and showing again is needed for the panel to pick up the changed preference and start
    // its animation.
    screen->show();
    EXPECT_TRUE(panel->isAnimating());
    const qreal first = panel->phase();
    ASSERT_TRUE(waitUntil([&] { return panel->phase() != first; }));
    screen->hide();
    EXPECT_FALSE(panel->isAnimating());
    // nullopt hands the preference back to its default source for the later tests.
    MotionPreference::force(std::nullopt);
}

} // namespace
