/*
 * Shared helpers for the screenshot programs. setOutputDir creates the folder and stores it in a
 * file-local string, which pathFor then uses. save first runs the event loop for 80 ms. It then
 * paints the widget and its children onto an image filled with the dark theme's background and
 * writes a PNG, printing its path.
 */
#include "Screenshots.h"

#include "theme/AppTheme.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {
// Empty until setOutputDir runs. pathFor then returns paths like "/name.png".
QString outputDir;
}

void screenshots::setOutputDir(const QString& dir) {
    outputDir = dir;
    QDir().mkpath(outputDir);
}

QString screenshots::pathFor(const QString& name) {
    return outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
}

void screenshots::pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void screenshots::save(QWidget& w, const QString& name) {
    pump(80);
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // The fill gives transparent areas of the widget the dark theme's background colour.
    image.fill(AppTheme::dark().palette.background);
    QPainter p(&image);
    w.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    const QString path = pathFor(name);
    image.save(path);
    qInfo().noquote() << path;
}
