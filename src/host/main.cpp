#include "app/AppMain.h"
#include "app/EngineRegistry.h"
#include "host/HostPlugins.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellaro"));
    QApplication::setApplicationVersion(QStringLiteral(VELLARO_VERSION));
    // The overlay only ever hides, so closing the main window ends the run.
    QApplication::setQuitOnLastWindowClosed(true);
    AppTheme::dark().apply(app);

    EngineRegistry registry({hostPlugins::registerPlugins, hostPlugins::windowCreated,
                             [](const QString& sentence) {
                                 std::fprintf(stderr, "%s\n", sentence.toLocal8Bit().constData());
                                 QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
                             }},
                            appMain);
    registry.start(QString());
    return app.exec();
}
