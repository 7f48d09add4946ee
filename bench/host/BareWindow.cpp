// The floor under Vellaro's cold start: a Qt program that shows one window of the main window's
// size and background, with one panel holding a label, and does nothing else. bench_cold_start
// starts it the same way as Vellaro, so that the two figures are taken on the machine as it is at
// that moment.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x22, 0x13, 0x27));
    palette.setColor(QPalette::WindowText, QColor(0xf5, 0xe6, 0xd8));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* panel = new QLabel(QStringLiteral("Vellaro"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedSize(420, 300);
    panel->setStyleSheet(QStringLiteral("background: #2e1d33;"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(panel, 0, Qt::AlignCenter);
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
