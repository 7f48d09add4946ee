// Renders the main window's screens in their states to PNG files, for a visual check:
//   vellaro-screenshots-main [output-dir]   (default <build>/screenshots/main)

#include "core/Async.h"
#include "features/main/ProjectLinkRow.h"
#include "features/main/ProjectLinkingScreen.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/ProjectContextService.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include "FailingBoxStore.h"
#include "FakeFilePicker.h"
#include "LinkingTestSupport.h"
#include "MemoryBoxStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPromise>

#include <memory>

using namespace std::chrono_literals;

namespace {

QString outputDir;

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void save(QWidget& w, const QString& name) {
    pump(80);
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(AppTheme::dark().palette.background);
    QPainter p(&image);
    w.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    qInfo().noquote() << path;
}

// One linking screen over its own store, sized as the main window.
struct Linking {
    FailingBoxStore store{std::make_unique<MemoryBoxStore>()};
    ProjectContextService projects{store.box(QStringLiteral("project_contexts"))};
    FakeFilePicker picker;
    QPromise<void> completion;
    std::unique_ptr<ProjectLinkingScreen> screen;

    explicit Linking(std::function<QCoro::Task<QList<DetectedProject>>()> discover,
                     std::chrono::milliseconds limit = ProjectLinkingScreen::kScanLimit) {
        completion.start();
        screen = std::make_unique<ProjectLinkingScreen>(ProjectLinkingScreen::Inputs{
            projects, std::move(discover), picker, LocalFileSystem::shared(),
            [this] { return linkingTest::laterDone(completion.future()); }, limit});
        screen->resize(1100, 720);
        screen->show();
        pump(60);
    }
};

QCoro::Task<QList<DetectedProject>> found(QList<DetectedProject> projects) {
    return linkingTest::answer(std::move(projects));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::dark().apply(app);
    MotionPreference::force(true); // still frames
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                         : QStringLiteral(VELLARO_BUILD_DIR "/screenshots/main");
    QDir().mkpath(outputDir);

    {
        QPromise<QList<DetectedProject>> pending;
        pending.start();
        Linking l([&] { return linkingTest::later(pending.future()); });
        save(*l.screen, QStringLiteral("linking-scanning"));
        pending.addResult(QList<DetectedProject>());
        pending.finish();
        pump(30);
    }
    {
        Linking l([] { return found({}); });
        save(*l.screen, QStringLiteral("linking-empty"));
    }
    {
        QPromise<QList<DetectedProject>> never;
        never.start();
        Linking l([&] { return linkingTest::later(never.future()); }, 20ms);
        save(*l.screen, QStringLiteral("linking-empty-scan-too-slow"));
        never.addResult(QList<DetectedProject>());
        never.finish();
        pump(30);
    }
    {
        Linking l([] { return linkingTest::failure(); });
        save(*l.screen, QStringLiteral("linking-empty-scan-failed"));
    }
    {
        Linking l([] { return found(linkingTest::threeProjects()); });
        l.screen->toggle(linkingTest::threeProjects().at(0).path());
        save(*l.screen, QStringLiteral("linking-three-projects"));
        l.screen->toggleAll();
        save(*l.screen, QStringLiteral("linking-all-selected"));
        l.store.failFrom(2);
        async::startDetached(l.screen->linkAndContinue(), "link");
        save(*l.screen, QStringLiteral("linking-save-error"));
        l.store.failFrom(0);
        async::startDetached(l.screen->linkAndContinue(), "link");
        save(*l.screen, QStringLiteral("linking-saving"));
        l.completion.finish();
        pump(30);
    }
    return 0;
}
