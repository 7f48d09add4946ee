#include "app/EngineRegistry.h"
#include "app/WindowIpc.h"
#include "core/Log.h"
#include "host/HostPlugins.h"
#include "host/HostRequests.h"
#include "platform/Environment.h"
#include "platform/FontConfiguration.h"
#include "platform/GnomeMotionSetting.h"
#include "platform/SessionBus.h"
#include "platform/SingleInstance.h"
#include "startup/AppMain.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* kUsage = "Usage: Vellaro [--toggle] [--version]\n";

void printLine(std::FILE* to, const QString& sentence) {
    std::fprintf(to, "%s\n", sentence.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    logging::install();
    // While the application connects to the display, a worker reads the font configuration.
    fontConfiguration::readAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellaro"));
    QApplication::setApplicationVersion(QStringLiteral(VELLARO_VERSION));

    bool toggle = false;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (argument == QLatin1String("--toggle")) {
            toggle = true;
        } else if (argument == QLatin1String("--version")) {
            std::printf("Vellaro %s\n", VELLARO_VERSION);
            return 0;
        } else if (argument == QLatin1String("--help")) {
            std::printf("%s", kUsage);
            return 0;
        } else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }

    // A later start hands its request to the running Vellaro and ends.
    ProcessEnvironment environment;
    SingleInstance instance(environment, HostRequests::requests());
    if (!instance.tryBecomePrimary()) {
        const QString request = toggle ? windowIpc::kToggleMethod : windowIpc::kActivateMethod;
        if (instance.send(request))
            return 0;
        printLine(stderr, QStringLiteral("Vellaro is already running but did not answer."));
        return 1;
    }

    // Qt's accessibility bridge waits for the session bus as soon as the first widget is named;
    // the connection is made meanwhile, off this thread.
    sessionBus::connectAhead();

    // The overlay only ever hides, so closing the main window ends the run.
    QApplication::setQuitOnLastWindowClosed(true);
    // The typefaces are registered on a worker while the windows start; they wait for them
    // before they lay out any text.
    AppTheme::dark().apply(app, AppTheme::Fonts::ahead);
    // The desktop's answer comes while the windows start; they do not wait for it.
    MotionPreference::followDesktop(std::make_shared<GnomeMotionSetting>());

    EngineRegistry registry({hostPlugins::registerPlugins, hostPlugins::windowCreated,
                             [](const QString& sentence) {
                                 printLine(stderr, sentence);
                                 QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
                             }},
                            appMain);
    HostRequests requests(registry.channels());
    QObject::connect(&instance, &SingleInstance::messageReceived, &requests, &HostRequests::submit);
    registry.start(QString());
    if (toggle)
        requests.submit(windowIpc::kToggleMethod);
    return app.exec();
}
