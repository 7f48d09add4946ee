#include "OverlaySamples.h"
#include "OverlayTestSupport.h"

#include "controls/ErrorBanner.h"
#include "controls/SendButton.h"
#include "controls/WindowDragArea.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/IslandDragHeader.h"
#include "features/overlay/OverlayHeader.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindow.h"
#include "features/overlay/OverlayWindowApp.h"
#include "features/overlay/ProjectBriefBar.h"
#include "features/overlay/ProjectScopeButton.h"
#include "features/overlay/PromptInput.h"
#include "features/overlay/RedactionNotice.h"
#include "features/overlay/ServiceStatusDot.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

namespace {

ProjectContext project(const QString& path, const QString& stack = QStringLiteral("Unknown")) {
    const LocalDateTime now = LocalDateTime::now();
    return ProjectContext(path, stack, {}, now, now, 0, false);
}

void mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Presses on the widget, moves by the distance in a few steps and lets go.
void drag(QWidget* w, QPoint from, QPoint by) {
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + by * i / 4, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

OverlayOperations recordingOps(QStringList& analysed) {
    OverlayOperations ops;
    ops.analyze = [&analysed](QString text, AnalysisPreferences) -> QCoro::Task<> {
        analysed << text;
        co_return;
    };
    ops.editLastPrompt = [] {};
    ops.syncDetectedProjects = []() -> QCoro::Task<int> { co_return 0; };
    return ops;
}

} // namespace

class OverlayChromeTest : public OverlayFixture {
protected:
    std::unique_ptr<OverlayWindowApp> makeApp() {
        auto app = std::make_unique<OverlayWindowApp>(state(), recordingOps(analysed), windows,
                                                      clipboard, picker);
        app->resize(740, 370);
        app->show();
        return app;
    }
    QStringList analysed;
};

TEST_F(OverlayChromeTest, ViewSizesAndCentringOnTheFirstSyncOnly) {
    EXPECT_EQ(OverlayWindowApp::sizeFor(OverlayView::input), QSize(740, 370));
    EXPECT_EQ(OverlayWindowApp::sizeFor(OverlayView::onboarding), QSize(740, 370));
    EXPECT_EQ(OverlayWindowApp::sizeFor(OverlayView::home), QSize(740, 370));
    EXPECT_EQ(OverlayWindowApp::sizeFor(OverlayView::loading), QSize(660, 460));
    EXPECT_EQ(OverlayWindowApp::sizeFor(OverlayView::results), QSize(760, 720));

    auto app = makeApp();
    ASSERT_EQ(state().view(), OverlayView::onboarding);
    EXPECT_EQ(windows.sizes.size(), 1);
    EXPECT_EQ(windows.centred, 1);
    state().dismissError(); // a change that keeps the view: no resize
    EXPECT_EQ(windows.sizes.size(), 1);
    state().showInput();
    state().showHome();
    EXPECT_EQ(windows.sizes.size(), 3);
    EXPECT_EQ(windows.centred, 1);
}

TEST_F(OverlayChromeTest, EscapeHidesTheWindowFromAnyChildAndOtherKeysPassOn) {
    auto app = makeApp();
    PromptInput* composer = app->root()->composer();
    ASSERT_TRUE(composer);
    QTest::keyClick(composer->field(), Qt::Key_A);
    EXPECT_TRUE(windows.visible);
    EXPECT_EQ(composer->text(), "a");
    QTest::keyClick(composer->field(), Qt::Key_Escape);
    EXPECT_FALSE(windows.visible);
    // Hiding changes nothing in the state or the composer.
    EXPECT_EQ(state().view(), OverlayView::onboarding);
    EXPECT_EQ(app->root()->composer()->text(), "a");
}

TEST_F(OverlayChromeTest, DragMovesTheWindowOnlyPastTheThreshold) {
    auto app = makeApp();
    PromptInput* composer = app->root()->composer();
    QWidget* card = composer->card();
    drag(card, QPoint(200, 10), QPoint(8, 0));
    EXPECT_TRUE(windows.moves.isEmpty());

    drag(card, QPoint(200, 10), QPoint(30, 0));
    ASSERT_FALSE(windows.moves.isEmpty());
    EXPECT_EQ(windows.moves.last(), QPoint(130, 100));

    // Moves arriving while a request is outstanding only add up; release applies the sum.
    testing_support::drainEvents();
    windows.moves.clear();
    mouse(card, QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton);
    for (int x = 212; x <= 260; x += 4)
        mouse(card, QEvent::MouseMove, QPoint(x, 10), Qt::LeftButton);
    EXPECT_EQ(windows.moves.size(), 1);
    testing_support::drainEvents();
    mouse(card, QEvent::MouseMove, QPoint(270, 10), Qt::LeftButton);
    EXPECT_EQ(windows.moves.size(), 2);
    mouse(card, QEvent::MouseButtonRelease, QPoint(270, 10), Qt::NoButton);
    EXPECT_EQ(windows.moves.last(), QPoint(200, 100));

    // A plain click on send still sends.
    composer->field()->setPlainText(QStringLiteral("fix the login"));
    SendButton* send = composer->sendButton();
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(analysed, QStringList{"fix the login"});
    // A drag that starts on send moves the window and sends nothing.
    drag(send, QPoint(20, 20), QPoint(0, 40));
    EXPECT_EQ(analysed.size(), 1);
}

TEST_F(OverlayChromeTest, ScopeButtonFallbackDisplayAndMenuRows) {
    ProjectScopeButton empty({});
    EXPECT_EQ(empty.toolTip(), "Choose project folder");
    auto rows = empty.menuItems();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].title, "No projects linked");
    EXPECT_EQ(rows[0].hint, "Sync Codex / Claude or choose a folder");
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_TRUE(rows[1].divider);
    EXPECT_EQ(rows[2].value, "__sync__");
    EXPECT_EQ(rows[2].title, "Sync Codex / Claude");
    EXPECT_EQ(rows[2].hint, "Refresh projects from local tool history");
    EXPECT_EQ(rows[3].value, "__add__");
    EXPECT_EQ(rows[3].title, "Choose folder...");
    EXPECT_EQ(rows[3].hint, "Link a project manually");

    QStringList calls;
    ProjectScopeButton::Inputs inputs;
    inputs.linkedProjects = {project("/home/u/shop", "Flutter"), project("/home/u/blog")};
    inputs.onSelect = [&](const QString& key) { calls << key; };
    inputs.onSync = [&] { calls << "sync"; };
    inputs.onAdd = [&] { calls << "add"; };
    ProjectScopeButton button(inputs);
    EXPECT_EQ(button.toolTip(), "Project folder: shop");
    rows = button.menuItems();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].title, "shop");
    EXPECT_EQ(rows[0].hint, "Flutter · /home/u/shop");
    EXPECT_EQ(rows[0].icon, OverlayIcon::check);
    EXPECT_EQ(rows[1].hint, "/home/u/blog");
    EXPECT_EQ(rows[1].icon, OverlayIcon::folder);
    EXPECT_EQ(rows[1].value, ProjectContext::stablePathHash("/home/u/blog"));

    for (const QString& value :
         {rows[1].value, QStringLiteral("__sync__"), QStringLiteral("__add__")})
        button.openMenu()->choose(value);
    EXPECT_EQ(calls, (QStringList{rows[1].value, "sync", "add"}));

    // With the mouse: a click on the face opens the menu, a click on a row chooses it.
    calls.clear();
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.menu());
    EXPECT_TRUE(button.menu()->isVisible());
    QTest::mouseClick(button.menu(), Qt::LeftButton, {}, button.menu()->rowRect(1).center());
    EXPECT_EQ(calls, QStringList{rows[1].value});
}

TEST_F(OverlayChromeTest, ShownProjectFallbackDoesNotSelect) {
    state().applyProjectsSnapshot({project("/p/first"), project("/p/second")}, std::nullopt);
    auto app = makeApp();
    ProjectScopeButton* scope = app->root()->scopeButton();
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->toolTip(), "Project folder: first");
    EXPECT_EQ(scope->menuItems()[0].icon, OverlayIcon::check);
    EXPECT_FALSE(state().selectedProject());
}

TEST_F(OverlayChromeTest, StatusDotTable) {
    using S = ServiceStatus;
    const Palette& c = AppTheme::dark().palette;
    struct Case {
        S gemini, verifier;
        std::optional<QColor> colour;
        QString tooltip;
    } cases[] = {
        {S::healthy, S::unconfigured, c.accent, "All services healthy"},
        {S::healthy, S::healthy, c.accent, "All services healthy"},
        {S::degraded, S::healthy, c.warning, "A service is degraded — results may be limited"},
        {S::healthy, S::degraded, c.warning, "A service is degraded — results may be limited"},
        {S::unknown, S::unknown, std::nullopt, {}},
        {S::healthy, S::unknown, std::nullopt, {}},
        {S::unconfigured, S::unconfigured, std::nullopt, {}},
    };
    for (const Case& k : cases) {
        const auto dot = serviceStatusDot::forHealth({k.gemini, k.verifier});
        ASSERT_EQ(dot.has_value(), k.colour.has_value()) << enumNames::name(k.gemini).toStdString();
        if (dot) {
            EXPECT_EQ(dot->color, *k.colour);
            EXPECT_EQ(dot->tooltip, k.tooltip);
        }
    }
    EXPECT_EQ(QColor(c.warning).rgba(), 0xFFFFA24C);
}

TEST_F(OverlayChromeTest, RedactionNoticeTextsAndOnlyOnTheComposer) {
    EXPECT_EQ(RedactionNotice::textFor(1), "Redacted 1 potential secret — your keys are safe.");
    EXPECT_EQ(RedactionNotice::textFor(2), "Redacted 2 potential secrets — your keys are safe.");

    state().showInput();
    auto app = makeApp();
    EXPECT_FALSE(app->root()->redactionNotice()->isVisible());
    state().setFiles({{"config.js", "const apiKey = \"sk_live_abcdefghijklmnopqrstuvwx\";\n"}},
                     "/tmp/config.js");
    ASSERT_GT(state().redactedCount(), 0);
    EXPECT_TRUE(app->root()->redactionNotice()->isVisible());
    EXPECT_EQ(app->root()->redactionNotice()->text(),
              RedactionNotice::textFor(state().redactedCount()));
    state().showHome();
    EXPECT_FALSE(app->root()->redactionNotice()->isVisible());
}

TEST_F(OverlayChromeTest, ErrorBannerGeometryAndDismissal) {
    const QRect banner = OverlayRoot::bannerGeometry(QSize(740, 370), QSize(600, 40));
    EXPECT_EQ(banner.width(), 420);
    EXPECT_EQ(banner.bottom() + 1, 370 - 32);
    EXPECT_EQ(banner.center().x(), 369);
    const QRect notice =
        OverlayRoot::noticeGeometry(QSize(740, 370), QSize(300, 32), QRect(20, 120, 700, 180));
    EXPECT_EQ(notice.bottom() + 1, 120 - OverlayRoot::kNoticeGap);
    EXPECT_EQ(notice.center().x(), 369);

    bool dismissed = false;
    ErrorBanner shown(QStringLiteral("This is taking longer than usual — check your connection "
                                     "and try again."),
                      [&] { dismissed = true; });
    shown.resize(shown.sizeHint());
    EXPECT_LE(shown.sizeHint().width(), 420);
    QTest::mouseClick(&shown, Qt::LeftButton);
    EXPECT_TRUE(dismissed);
}

// In root coordinates.
QRect placeIn(const QWidget* root, const QWidget* w) {
    return QRect(w->mapTo(root, QPoint()), w->size());
}

// The composer's card is centred in the window; with the redaction notice shown on the
// smallest overlay the card makes room for it, so that the notice covers neither the project
// brief nor the rest of the card, with the advanced panel shut or open.
TEST_F(OverlayChromeTest, TheCardIsCentredAndTheNoticeNeverCoversIt) {
    state().showInput();
    auto app = makeApp();
    OverlayRoot* root = app->root();
    PromptInput* composer = root->composer();
    ASSERT_TRUE(composer);
    const QRect alone = placeIn(root, composer->card());
    EXPECT_NEAR(alone.center().y(), root->height() / 2, 1);
    EXPECT_NEAR(alone.center().x(), root->width() / 2, 1);

    state().setFiles({{"config.js", "const apiKey = \"sk_live_abcdefghijklmnopqrstuvwx\";\n"},
                      {"package.json", "{\"name\":\"shop\",\"dependencies\":{\"react\":\"18\"}}"}},
                     "/tmp/shop");
    ASSERT_GT(state().redactedCount(), 0);
    ASSERT_TRUE(composer->briefBar()->isVisible());
    for (const bool open : {false, true}) {
        composer->setAdvancedOpen(open);
        const QWidget* clip = composer->advancedControls()->parentWidget();
        const int panel = open ? composer->advancedControls()->sizeHint().height() : 0;
        ASSERT_TRUE(testing_support::waitUntil([&] { return clip->height() == panel; }));
        const QRect notice = placeIn(root, root->redactionNotice());
        ASSERT_TRUE(root->redactionNotice()->isVisible());
        EXPECT_FALSE(notice.intersects(placeIn(root, composer->briefBar())))
            << "advanced open: " << open;
        EXPECT_FALSE(notice.intersects(placeIn(root, composer->card())))
            << "advanced open: " << open;
        EXPECT_GE(notice.top(), 0);
    }
}

// Without a compositor the window keeps to the card it draws, and follows a compositor that
// starts or stops while it runs; the card's corners are drawn over the background colour.
TEST_F(OverlayChromeTest, WithoutACompositorTheWindowKeepsToItsCard) {
    state().showInput();
    auto app = makeApp();
    OverlayRoot* root = app->root();
    const QRect card = placeIn(root, root->composer()->card());
    // Always told what it draws; the window manager decides whether to cut.
    ASSERT_FALSE(windows.shape.isEmpty());
    EXPECT_TRUE(windows.shape.contains(card.center()));
    EXPECT_FALSE(windows.shape.contains(QPoint(2, 2)));
    EXPECT_FALSE(windows.shape.contains(card.topLeft())); // the rounded corner is left out
    EXPECT_TRUE(windows.shape.contains(QPoint(card.left() + 1, card.center().y())));
    EXPECT_FALSE(windows.shape.contains(QPoint(card.left() - 2, card.center().y())));

    const auto pixel = [&](QPoint at) { return root->grab().toImage().pixelColor(at); };
    const QPoint nearCorner = card.topLeft() + QPoint(9, 9);
    EXPECT_LT(pixel(QPoint(2, 2)).alpha(), 255); // composited: transparent around the card
    windows.setComposited(false);
    EXPECT_EQ(pixel(nearCorner).alpha(), 255);
    windows.setComposited(true);
    EXPECT_LT(pixel(nearCorner).alpha(), 255);
}

// The most opaque pixel on the outermost ring of the image.
int edgeAlpha(const QImage& image) {
    int most = 0;
    for (int x = 0; x < image.width(); ++x)
        most = std::max({most, image.pixelColor(x, 0).alpha(),
                         image.pixelColor(x, image.height() - 1).alpha()});
    for (int y = 0; y < image.height(); ++y)
        most = std::max(
            {most, image.pixelColor(0, y).alpha(), image.pixelColor(image.width() - 1, y).alpha()});
    return most;
}

// The shadows of the composer's card and of the result panel fade out inside the window:
// cut off at its edge, they would show as a translucent rectangle around the rounded shape.
TEST(OverlayShadows, FadeOutInsideTheWindow) {
    PromptInput composer({}, nullptr, nullptr);
    composer.resize(OverlayWindowApp::sizeFor(OverlayView::input));
    composer.show();
    EXPECT_LE(edgeAlpha(composer.grab().toImage()), 2);

    FakeClipboard clipboard;
    OverlayWindow results(
        QSize(720, 660), new ResultsView(sampleResults(), &clipboard), std::nullopt, [] {},
        nullptr);
    results.resize(OverlayWindowApp::sizeFor(OverlayView::results));
    results.show();
    EXPECT_LE(edgeAlpha(results.grab().toImage()), 2);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// A change of view cross-fades a still of the leaving screen into the new one: the still is
// taken without its header, so that only the incoming header shows during the fade.
TEST_F(OverlayChromeTest, ACrossFadeShowsOneHeader) {
    MotionPreference::force(false);
    state().showInput();
    auto app = makeApp();
    auto* leavingHeader = app->root()->composer()->findChild<IslandDragHeader*>();
    ASSERT_TRUE(leavingHeader);
    PaintCounter painted;
    leavingHeader->installEventFilter(&painted);
    state().showHome();
    ASSERT_TRUE(app->root()->isCrossFading());
    EXPECT_EQ(painted.count, 0) << "the leaving header was painted into the still";
    int headers = 0;
    for (QWidget* w : app->root()->findChildren<QWidget*>())
        headers += (qobject_cast<IslandDragHeader*>(w) || qobject_cast<OverlayHeader*>(w)) &&
                   w->isVisible();
    EXPECT_EQ(headers, 1);
    MotionPreference::force(std::nullopt);
}

TEST_F(OverlayChromeTest, AttachedFilesKeyedByNameLaterWins) {
    state().showInput();
    auto app = makeApp();
    picker.files = QList<PickedFile>{
        {"/a/notes.txt", "notes.txt", QByteArray("first"), false},
        {"/a/blob.bin", "blob.bin", QByteArray("\xff\xfe\x00\x01 bin", 8), false},
        {"/a/locked.txt", "locked.txt", std::nullopt, false},
        {"/b/notes.txt", "notes.txt", QByteArray("second"), false},
    };
    testing_support::await(app->root()->pickFiles());
    const FileTexts& files = state().projectFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].first, "notes.txt");
    EXPECT_EQ(files[0].second, "second");
    EXPECT_EQ(files[1].first, "blob.bin");
    EXPECT_TRUE(files[1].second.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(state().activeProjectPath(), "/a/notes.txt");

    // Thirty files at once, and a cancelled picker that changes nothing.
    QList<PickedFile> many;
    for (int i = 0; i < 30; ++i)
        many << PickedFile{QStringLiteral("/m/f%1.ts").arg(i), QStringLiteral("f%1.ts").arg(i),
                           QByteArray(2000, 'x'), false};
    picker.files = many;
    testing_support::await(app->root()->pickFiles());
    EXPECT_EQ(state().projectFiles().size(), 30);
    picker.files.reset();
    testing_support::await(app->root()->pickFiles());
    EXPECT_EQ(state().projectFiles().size(), 30);
    picker.folder.reset();
    testing_support::await(app->root()->addProject());
    EXPECT_TRUE(state().linkedProjects().isEmpty());
}
