#include "app/MainWindowApp.h"

#include "app/AppState.h"

#include <QPainter>

MainWindowApp::MainWindowApp(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("MainWindowApp"));
    m_state.addObserver([this] { update(); }, this);
}

void MainWindowApp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFF221327));
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = font();
    title.setPixelSize(28);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(QColor::fromRgba(0xFFF5EFF7));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Vellaro"));
}
