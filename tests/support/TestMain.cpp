/*
 * Test entry point: it isolates the process environment, applies build-time defaults that the
 * caller has not overridden, then creates the application and runs every registered test.
 */
#include "TestSupport.h"
#include "core/Log.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // The private home goes first, so later steps already see it. `home` lives until main returns,
    // and its directory is removed with it.
    const auto home = testing_support::usePrivateHome();
    // The area's test environment (VAR=value lines), unless the caller set a variable already.
    for (const QString& line :
         QStringLiteral(VELLARO_TEST_ENV).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QByteArray name = line.left(eq).toLocal8Bit();
        // eq > 0 skips lines with no '=' (indexOf gives -1) and lines with an empty name.
        if (eq > 0 && qEnvironmentVariableIsEmpty(name.constData()))
            qputenv(name.constData(), line.mid(eq + 1).toLocal8Bit());
    }
    logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellaro"));
    // This runs after the QApplication has been created, so Qt and gmock each remove the arguments
    // they recognise.
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
