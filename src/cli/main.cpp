#include "cli/CliApp.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char** argv) {
    logging::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vellaro"));
    // The services' diagnostic lines stay out of the command's own messages;
    // QT_LOGGING_RULES="vellaro.*=true" brings them back. So do the image decoders'
    // complaints: a refused --screen file is told in one sentence of our own.
    QLoggingCategory::setFilterRules(
        QStringLiteral("vellaro.*=false\nqt.gui.imageio*.warning=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = CliApp(allCliCommands()).run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
