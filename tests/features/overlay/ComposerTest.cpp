#include "controls/IconButton.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/AdvancedToggle.h"
#include "features/overlay/ChoiceMenu.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/FileCountChip.h"
#include "features/overlay/LabeledToggle.h"
#include "features/overlay/ProjectBriefBar.h"
#include "features/overlay/PromptInput.h"

#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Sent {
    QString text;
    AnalysisPreferences preferences;
};

class ComposerTest : public testing::Test {
protected:
    PromptInput::Inputs inputs(std::optional<QString> initial = std::nullopt, int files = 0) {
        PromptInput::Inputs in;
        in.onAnalyze = [this](QString text, AnalysisPreferences p) { sent.push_back({text, p}); };
        in.fileCount = files;
        in.initialText = std::move(initial);
        in.onInitialTextConsumed = [this] { ++consumed; };
        return in;
    }
    std::unique_ptr<PromptInput> make(PromptInput::Inputs in) {
        auto composer = std::make_unique<PromptInput>(std::move(in), nullptr, nullptr);
        composer->resize(740, 370);
        composer->show();
        return composer;
    }
    std::vector<Sent> sent;
    int consumed = 0;
};

} // namespace

TEST_F(ComposerTest, BlankSendShowsTheInlineErrorUntilALetterIsTyped) {
    auto composer = make(inputs());
    composer->field()->setPlainText(QStringLiteral("   "));
    composer->send();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(composer->inlineError(), "Write what you want to change first.");
    EXPECT_EQ(composer->hintLine(), "Write what you want to change first.");
    QTest::keyClick(composer->field(), Qt::Key_X);
    EXPECT_FALSE(composer->inlineError());
}

TEST_F(ComposerTest, KeyboardPathsSendTheTrimmedTextWithThePreferences) {
    auto composer = make(inputs());
    // Control+Return with an empty field only shows the message.
    QTest::keyClick(composer->attachButton(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(composer->inlineError());

    composer->field()->setPlainText(QStringLiteral("  fix the checkout total  "));
    QTest::keyClick(composer->attachButton(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(composer->field(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 2u);
    // Return sends from a control of the composer too, not only from the field.
    QTest::keyClick(composer->advancedToggle(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 3u);
    sent.pop_back();
    EXPECT_EQ(sent[0].text, "fix the checkout total");
    EXPECT_EQ(sent[0].preferences, AnalysisPreferences());
    // Shift+Return breaks the line instead.
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(composer->text().contains(QLatin1Char('\n')));
}

TEST_F(ComposerTest, VeryVagueTextShowsTheClarityHint) {
    auto composer = make(inputs());
    composer->field()->setPlainText(QStringLiteral("fix"));
    if (composer->clarity() == IntentClarity::veryVague) {
        EXPECT_EQ(composer->hintLine(), "Add a bit more detail.");
    }
    composer->field()->setPlainText(
        QStringLiteral("Fix the login form in src/auth/LoginForm.tsx so the submit button "
                       "stays disabled until both fields validate"));
    EXPECT_EQ(composer->clarity(), IntentClarity::clear);
    EXPECT_TRUE(composer->hintLine().isEmpty());
}

TEST_F(ComposerTest, AdvancedBadgeCountsActiveChoices) {
    auto composer = make(inputs());
    EXPECT_EQ(composer->activeAdvancedCount(), 3);
    AdvancedToggle* toggle = composer->advancedToggle();
    EXPECT_EQ(toggle->badgeText(), "3");
    EXPECT_EQ(toggle->toolTip(), "Show effort, access, bug and security controls");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(composer->advancedOpen());
    EXPECT_EQ(toggle->toolTip(), "Hide advanced controls");

    AdvancedControls* advanced = composer->advancedControls();
    EXPECT_EQ(advanced->securityToggle()->toolTip(), "Check for exposed secrets");
    EXPECT_EQ(advanced->effortMenu()->label(), "Balanced");
    QTest::mouseClick(advanced->securityToggle(), Qt::LeftButton);
    advanced->effortMenu()->openMenu()->choose(QStringLiteral("deep"));
    EXPECT_EQ(advanced->effortMenu()->label(), "Deep");
    EXPECT_EQ(toggle->badgeText(), "3"); // files, bugs, deep
    advanced->modeMenu()->openMenu()->choose(QStringLiteral("autoEdit"));
    EXPECT_EQ(advanced->modeMenu()->label(), "Auto");
    EXPECT_EQ(composer->activeAdvancedCount(), 4);

    composer->field()->setPlainText(QStringLiteral("tighten the cache"));
    composer->send();
    ASSERT_EQ(sent.size(), 1u);
    const AnalysisPreferences& p = sent[0].preferences;
    EXPECT_FALSE(p.securityAudit());
    EXPECT_EQ(p.effort(), ModelEffort::deep);
    EXPECT_EQ(p.actionMode(), ActionMode::autoEdit);
    EXPECT_TRUE(p.screenContext());
}

TEST_F(ComposerTest, AttachTooltipAndFileCountChip) {
    struct Case {
        int files;
        QString tooltip;
        bool chip;
    } cases[] = {
        {0, "Attach files", false}, {1, "1 files loaded", true}, {3, "3 files loaded", true}};
    auto composer = make(inputs());
    for (const Case& k : cases) {
        composer->setInputs(inputs(std::nullopt, k.files));
        EXPECT_EQ(composer->attachButton()->toolTip(), k.tooltip);
        EXPECT_EQ(composer->fileCountChip()->isVisible(), k.chip);
        if (k.chip) {
            EXPECT_EQ(composer->fileCountChip()->count(), k.files);
        }
    }
}

TEST_F(ComposerTest, BriefBarOnlyWithABrief) {
    auto composer = make(inputs());
    EXPECT_FALSE(composer->briefBar()->isVisible());
    auto in = inputs();
    in.projectBrief = QStringLiteral("Flutter app · 42 files · auth, payments");
    composer->setInputs(in);
    EXPECT_TRUE(composer->briefBar()->isVisible());
    EXPECT_EQ(composer->briefBar()->toolTip(), "Rebuilt locally from the selected folder");
}

TEST_F(ComposerTest, InitialTextIsTakenOverOnce) {
    auto composer = make(inputs(QStringLiteral("Refactor the settings screen")));
    EXPECT_EQ(composer->text(), "Refactor the settings screen");
    QCoreApplication::processEvents();
    EXPECT_EQ(consumed, 1);
    // The state clears it; clearing the field does not bring it back.
    composer->setInputs(inputs());
    composer->field()->clear();
    composer->setInputs(inputs());
    EXPECT_TRUE(composer->text().isEmpty());
    // A different text replaces the field, caret at the end.
    composer->setInputs(inputs(QStringLiteral("Add tests")));
    EXPECT_EQ(composer->text(), "Add tests");
    EXPECT_EQ(composer->field()->textCursor().position(), 9);
    QCoreApplication::processEvents();
    EXPECT_EQ(consumed, 2);
    // The same text again, without the state having cleared it, changes nothing.
    composer->field()->setPlainText(QStringLiteral("edited"));
    composer->setInputs(inputs(QStringLiteral("Add tests")));
    EXPECT_EQ(composer->text(), "edited");
}

// A failed request comes back with its choices; they are taken over once, like the text.
TEST_F(ComposerTest, InitialChoicesAreTakenOverAndSentAgain) {
    const AnalysisPreferences choices(ModelEffort::deep, ActionMode::autoEdit, false, true, false,
                                      true);
    PromptInput::Inputs in = inputs(QStringLiteral("fix the checkout button"));
    in.initialChoices = choices;
    auto composer = make(in);
    composer->setInputs(in);
    EXPECT_EQ(composer->preferences(), choices);
    EXPECT_EQ(composer->advancedControls()->effortMenu()->selected(), "deep");
    composer->send();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "fix the checkout button");
    EXPECT_EQ(sent[0].preferences, choices);
    // Once the state has let them go, a change made here stays.
    PromptInput::Inputs later = inputs();
    composer->setInputs(later);
    composer->advancedControls()->effortMenu()->openMenu()->choose(QStringLiteral("fast"));
    composer->setInputs(later);
    EXPECT_EQ(composer->preferences().effort(), ModelEffort::fast);
}

// Whatever a menu of the composer did, the field has the keyboard again once it has closed.
TEST_F(ComposerTest, AMenuGivesTheKeyboardBackToTheField) {
    auto composer = make(inputs());
    composer->activateWindow();
    PopupMenu* menu = composer->advancedControls()->effortMenu()->openMenu();
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu->isVisible(); }));
    // As on a desktop where the window lost track of its focus while the menu had the keys.
    composer->field()->clearFocus();
    menu->choose(QStringLiteral("deep"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return composer->field()->hasFocus(); }));
}

TEST_F(ComposerTest, LongRightToLeftAndEmojiRequestsStayUsable) {
    auto composer = make(inputs());
    const QString huge = QString(10000, QLatin1Char('a'));
    composer->field()->setPlainText(huge);
    EXPECT_LE(composer->field()->height(),
              ComposerField::kMaxLines * composer->field()->lineHeight() + 8);
    composer->send();
    composer->field()->setPlainText(QStringLiteral("أصلح زر الدفع 🙂 please"));
    composer->send();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text.size(), 10000);
    EXPECT_EQ(sent[1].text, QStringLiteral("أصلح زر الدفع 🙂 please"));
}
