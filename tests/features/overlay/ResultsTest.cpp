#include "FakeClipboard.h"
#include "TestSupport.h"

#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "features/overlay/AuditCard.h"
#include "features/overlay/LoadingView.h"
#include "features/overlay/PromptSection.h"
#include "features/overlay/QualityCard.h"
#include "features/overlay/ResultsView.h"
#include "features/overlay/TraceCard.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

AnalysisTrace sampleTrace(int files, int redacted, bool verified) {
    AnalysisTrace t;
    t.projectName = QStringLiteral("shop");
    t.filesRead = files;
    for (int i = 0; i < files; ++i)
        t.filesSample << QStringLiteral("lib/file%1.dart").arg(i);
    t.redactedSecrets = redacted;
    t.verificationStatus = verified ? QStringLiteral("verified") : QStringLiteral("skipped");
    return t;
}

ResultsView::Inputs resultInputs(int* copies, int* edits) {
    ResultsView::Inputs in;
    in.response = VellaroResponse(QStringLiteral("Update lib/cart.dart so totals round once."),
                                  {QStringLiteral("Totals round twice"),
                                   QStringLiteral("No test covers discounts"),
                                   QStringLiteral("Tax is read from a stale cache")},
                                  QStringLiteral("Which currency?"));
    in.onCopy = [copies] { ++*copies; };
    in.onEdit = [edits] { ++*edits; };
    in.trace = sampleTrace(9, 1, true);
    in.auditReport = ProjectAuditReport();
    in.qualityReport = ResponseQualityReport({QStringLiteral("Names real files")}, {}, {});
    in.verificationStatus = VerificationStatus::verified;
    return in;
}

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(ResultsTest, CardsIssuesAndChip) {
    int copies = 0, edits = 0;
    FakeClipboard clipboard;
    ResultsView view(resultInputs(&copies, &edits), &clipboard);
    view.resize(680, 600);
    view.show();
    EXPECT_TRUE(view.qualityCard());
    EXPECT_TRUE(view.auditCard());
    EXPECT_TRUE(view.traceCard());
    EXPECT_EQ(view.issueCards().size(), 3);
    EXPECT_TRUE(view.promptSection()->hasVerifiedChip());
    EXPECT_TRUE(view.actionRow());

    auto bare = resultInputs(&copies, &edits);
    bare.response = VellaroResponse(QStringLiteral("Do it"), {}, std::nullopt);
    bare.qualityReport.reset();
    bare.verificationStatus = VerificationStatus::unavailable;
    ResultsView plain(bare, &clipboard);
    EXPECT_FALSE(plain.qualityCard());
    EXPECT_TRUE(plain.issueCards().isEmpty());
    EXPECT_FALSE(plain.promptSection()->hasVerifiedChip());
}

TEST(ResultsTest, CopyConfirmationsAndKeys) {
    int copies = 0, edits = 0;
    FakeClipboard clipboard;
    ResultsView view(resultInputs(&copies, &edits), &clipboard);
    view.show();
    QTest::mouseClick(view.copyButton(), Qt::LeftButton);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(view.copyButton()->label(), "Copied");
    QTest::keyClick(view.promptSection()->promptText(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(edits, 1);
    waitMs(ResultsView::kCopiedMs + 150);
    EXPECT_EQ(view.copyButton()->label(), "Copy Prompt");

    view.promptSection()->copy();
    EXPECT_EQ(clipboard.texts, QStringList{"Update lib/cart.dart so totals round once."});
    EXPECT_TRUE(view.promptSection()->isShowingCopied());
    waitMs(PromptSection::kCopiedMs + 150);
    EXPECT_FALSE(view.promptSection()->isShowingCopied());

    // A reset due after the screen has gone is dropped.
    auto gone = std::make_unique<ResultsView>(resultInputs(&copies, &edits), &clipboard);
    gone->copyPrimary();
    gone.reset();
    waitMs(ResultsView::kCopiedMs + 50);
}

TEST(ResultsTest, KeyHintsNameThisPlatformsKeys) {
    EXPECT_EQ(shortcutKeys::hint(shortcutKeys::copy), "Ctrl+C");
    EXPECT_EQ(shortcutKeys::hint(shortcutKeys::edit), "Ctrl+E");
    EXPECT_EQ(shortcutKeys::hint(shortcutKeys::send), "Ctrl+Return");

    int copies = 0, edits = 0;
    FakeClipboard clipboard;
    ResultsView view(resultInputs(&copies, &edits), &clipboard);
    EXPECT_EQ(view.copyButton()->hint(), "Ctrl+C");
    view.copyPrimary();
    EXPECT_EQ(view.copyButton()->hint(), "✓");
    EXPECT_TRUE(testing_support::waitUntil([&] { return view.copyButton()->hint() == "Ctrl+C"; }));
}

TEST(ResultsTest, TheOverlaysKeysMatchControlOrMetaOnly) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QKeySequence keys;
        bool matches;
    };
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, shortcutKeys::copy, true},
        {Qt::Key_C, Qt::MetaModifier, shortcutKeys::copy, true},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, shortcutKeys::copy, true},
        {Qt::Key_C, Qt::NoModifier, shortcutKeys::copy, false},
        {Qt::Key_C, Qt::AltModifier, shortcutKeys::copy, false},
        {Qt::Key_E, Qt::ControlModifier, shortcutKeys::copy, false},
        {Qt::Key_E, Qt::ControlModifier, shortcutKeys::edit, true},
        {Qt::Key_Return, Qt::ControlModifier, shortcutKeys::send, true},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, shortcutKeys::send, true},
        {Qt::Key_Return, Qt::NoModifier, shortcutKeys::send, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(shortcutKeys::matches(&event, c.keys), c.matches)
            << c.key << " " << c.modifiers.toInt() << " " << c.keys.toString().toStdString();
    }
}

TEST(ResultsTest, ReadOnlyFormHasNoActionsButTheIconStillCopies) {
    FakeClipboard clipboard;
    ResultsView::Inputs in;
    in.response = VellaroResponse(QStringLiteral("Saved prompt"), {}, std::nullopt);
    in.verificationStatus = VerificationStatus::skipped;
    in.readOnly = true;
    ResultsView view(in, &clipboard);
    EXPECT_FALSE(view.actionRow());
    EXPECT_FALSE(view.qualityCard());
    EXPECT_FALSE(view.promptSection()->hasVerifiedChip());
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier); // reaches nothing, and no crash
    QTest::mouseClick(reinterpret_cast<QWidget*>(view.promptSection()->copyButton()),
                      Qt::LeftButton);
    EXPECT_EQ(clipboard.texts, QStringList{"Saved prompt"});
}

TEST(ResultsTest, QualityCardTable) {
    struct Case {
        ResponseQualityReport report;
        QString title, summary, tooltip;
    } cases[] = {
        {ResponseQualityReport({"a"}, {}, {}), "Local check passed", "a", "✓ a"},
        {ResponseQualityReport({"a"}, {"w"}, {}), "Needs review", "w", "! w\n✓ a"},
        {ResponseQualityReport({"a"}, {"w"}, {"f1", "f2"}), "Context mismatch", "f1",
         "✗ f1\n✗ f2\n! w\n✓ a"},
        {ResponseQualityReport({}, {}, {}), "Local check passed", "Prompt shape looks usable.",
         "Quick automatic check of the response."},
    };
    for (const Case& k : cases) {
        QualityCard card(k.report);
        EXPECT_EQ(card.title(), k.title);
        EXPECT_EQ(card.summary(), k.summary);
        EXPECT_EQ(card.infoTooltip(), k.tooltip);
    }
}

TEST(ResultsTest, AuditCardShowsTheFirstThreeFindings) {
    QList<ProjectAuditIssue> issues;
    for (int i = 0; i < 5; ++i)
        issues << ProjectAuditIssue(ProjectAuditCategory::security, ProjectAuditSeverity::high,
                                    QStringLiteral("Finding %1").arg(i), QString(),
                                    i == 1 ? std::nullopt : std::optional<QString>("a.js"));
    const ProjectAuditReport report(issues);
    AuditCard card(report);
    EXPECT_EQ(card.header(), "Local audit · " + report.label());
    ASSERT_EQ(card.bullets().size(), 3);
    EXPECT_EQ(card.bullets()[0],
              "• " + report.issues()[0].title() + (report.issues()[0].file() ? " · a.js" : ""));
}

// "Copy Prompt" keeps room around its face for its glow; "Edit" beside it has its face on the
// same line and of the same height.
TEST(ResultsTest, TheActionButtonsShareOneBaselineAndHeight) {
    int copies = 0, edits = 0;
    FakeClipboard clipboard;
    ResultsView view(resultInputs(&copies, &edits), &clipboard);
    view.resize(680, 600);
    view.show();
    const QRectF copy = view.copyButton()->buttonRect().translated(view.copyButton()->pos());
    const QRectF edit = view.editButton()->buttonRect().translated(view.editButton()->pos());
    EXPECT_EQ(copy.top(), edit.top());
    EXPECT_EQ(copy.height(), edit.height());
    EXPECT_GT(copy.width(), 1.5 * edit.width());
}

TEST(ResultsTest, TraceLines) {
    const QStringList nine = TraceCard::linesFor(sampleTrace(9, 1, false));
    EXPECT_EQ(nine[1].split(", ").size(), 6);
    EXPECT_TRUE(nine.contains("Quality check unavailable"));
    EXPECT_TRUE(nine.contains("1 secret redacted"));
    const QStringList none = TraceCard::linesFor(sampleTrace(0, 0, true));
    EXPECT_TRUE(none.contains("Verified by a second model"));
    for (const QString& line : none)
        EXPECT_FALSE(line.contains("redacted"));
    AnalysisTrace fresh = sampleTrace(2, 3, true);
    fresh.freshnessRegenerated = true;
    fresh.recommendedChecks = {"flutter test", "dart analyze"};
    const QStringList lines = TraceCard::linesFor(fresh);
    EXPECT_TRUE(lines.contains("3 secrets redacted"));
    EXPECT_TRUE(lines.contains("flutter test, dart analyze"));
    EXPECT_EQ(lines.last(), "Re-analyzed with fresh context");
}

// The icon beside each opened line says what the line is about, whichever lines are left out
// before it: a list of commands is never shown with the lock of a redaction.
TEST(ResultsTest, TraceIconsFollowWhatEachLineSays) {
    struct Case {
        const char* name;
        int files;
        int redacted;
        bool verified;
        bool fresh;
    };
    for (const Case& c : {Case{"bare", 0, 0, false, false}, Case{"everything", 3, 2, true, true},
                          Case{"noFilesOneSecret", 0, 1, true, false}}) {
        AnalysisTrace trace = sampleTrace(c.files, c.redacted, c.verified);
        trace.recommendedChecks = {"npm run lint", "npm run build"};
        trace.freshnessRegenerated = c.fresh;
        TraceCard card(trace);
        card.setExpanded(true);
        card.resize(420, card.sizeHint().height());
        card.show();
        const QMap<QString, OverlayIcon> expected{
            {trace.readLine(), OverlayIcon::folder},
            {"lib/file0.dart, lib/file1.dart, lib/file2.dart", OverlayIcon::tree},
            {"Verified by a second model", OverlayIcon::verified},
            {"Quality check unavailable", OverlayIcon::info},
            {QString::number(c.redacted) + (c.redacted == 1 ? " secret" : " secrets") + " redacted",
             OverlayIcon::lock},
            {"npm run lint, npm run build", OverlayIcon::terminal},
            {"Re-analyzed with fresh context", OverlayIcon::sync}};
        // What the card shows: each row's icon beside its text.
        QList<IconView*> icons = card.findChildren<IconView*>();
        QList<PaintedText*> texts = card.findChildren<PaintedText*>();
        QMap<QString, OverlayIcon> shown;
        for (IconView* icon : icons) {
            const QRect at = icon->geometry();
            for (PaintedText* text : texts)
                if (text->parentWidget() == icon->parentWidget() &&
                    qAbs(text->geometry().top() - at.top()) < at.height())
                    shown[text->text()] = icon->icon();
        }
        ASSERT_EQ(card.rows().size(), card.lines().size()) << c.name;
        for (const QString& line : card.lines()) {
            ASSERT_TRUE(expected.contains(line)) << c.name << ": " << line.toStdString();
            EXPECT_EQ(shown.value(line, OverlayIcon::dot), expected[line])
                << c.name << ": " << line.toStdString();
        }
    }
}

TEST(ResultsTest, PromptCardHeightBounds) {
    EXPECT_EQ(PromptSection::maxCardHeightFor(300), 170);
    EXPECT_EQ(PromptSection::maxCardHeightFor(600), 228);
    EXPECT_EQ(PromptSection::maxCardHeightFor(1000), 260);
    FakeClipboard clipboard;
    ResultsView::Inputs in;
    in.response =
        VellaroResponse(QString(3000, QLatin1Char('x')),
                        {QString(400, 'i'), QString(400, 'j'), QString(400, 'k')}, std::nullopt);
    ResultsView view(in, &clipboard);
    view.resize(680, 600);
    view.show();
    EXPECT_LE(view.promptSection()->promptText()->parentWidget()->height(), 260);
}

TEST(ResultsTest, LoadingStepperAndReducedMotion) {
    LoadingView empty({QStringLiteral("Reading screen context..."), std::nullopt, {}, 0});
    empty.show();
    EXPECT_FALSE(empty.stepper()->isVisible());
    EXPECT_FALSE(empty.isAnimating()); // reduced motion in this test run
    LoadingView view(
        {QStringLiteral("Reading screen context..."),
         QStringLiteral("Reading selected project files..."),
         {"Mapping selected project", "Redacting secrets locally", "Generating prompt with Gemini",
          "Second-pass quality check", "Ready to copy"},
         2});
    view.show();
    EXPECT_TRUE(view.stepper()->isVisible());
    EXPECT_EQ(view.stepper()->layout()->count(), 5);
    EXPECT_EQ(view.detailText()->text(), "Reading selected project files...");
}
