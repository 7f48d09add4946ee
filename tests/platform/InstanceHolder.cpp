// Becomes the primary instance for $XDG_RUNTIME_DIR (or, without it, under the fallback root
// given as its argument), says so on one line and then prints each request it receives, so
// that a test can talk to it and kill it at any moment.
#include "platform/Environment.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProcessEnvironment env;
    const QStringList arguments = app.arguments();
    SingleInstance instance(env, {QStringLiteral("toggle"), QStringLiteral("activate")},
                            arguments.size() > 1 ? arguments.at(1) : QStringLiteral("/tmp"));
    if (!instance.tryBecomePrimary() || !instance.isListening()) {
        std::printf("not primary\n");
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::messageReceived, [](const QString& request) {
        std::printf("%s\n", request.toUtf8().constData());
        std::fflush(stdout);
    });
    std::printf("primary\n");
    std::fflush(stdout);
    return app.exec();
}
