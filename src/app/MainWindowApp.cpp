/*
 * Root widget of the main window: until a stage screen is set it paints a title and, under it,
 * either the hotkey that opens the overlay or the reason the hotkey cannot. Once a stage screen is
 * set, that screen covers the whole widget and follows its size. Every notification from the app
 * state repaints it, so the hint keeps up with hotkey changes and problems.
 */
#include "app/MainWindowApp.h"

#include "app/AppState.h"
#include "app/HotkeyCombo.h"
#include "services/stores/SettingsService.h"

#include <QPainter>

MainWindowApp::MainWindowApp(AppState& state, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("MainWindowApp"));
    m_state.addObserver([this] { update(); }, this);
}

void MainWindowApp::setStageScreen(QWidget* screen) {
    // Deferred deletion, so a screen that calls this from one of its own handlers is not destroyed
    // while that handler still runs.
    if (m_stage)
        m_stage->deleteLater();
    m_stage = screen;
    if (m_stage) {
        m_stage->setParent(this);
        m_stage->setGeometry(rect());
        m_stage->show();
    }
    update();
}

void MainWindowApp::resizeEvent(QResizeEvent*) {
    // Without this, a resized window would leave the stage screen at its old size.
    if (m_stage)
        m_stage->setGeometry(rect());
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

    // How to summon the overlay, or why the hotkey cannot do it.
    const std::optional<QString>& problem = m_state.hotkeyProblem();
    const QString hint =
        problem ? *problem
                : QStringLiteral("Press %1 anywhere to open the overlay.")
                      .arg(hotkeyCombo::keyNames(m_state.services().settings.hotkeyCombo()));
    QFont body = font();
    body.setPixelSize(14);
    p.setFont(body);
    p.setPen(problem ? QColor::fromRgba(0xFFF0A08A) : QColor::fromRgba(0xB3F5EFF7));
    // A box inset 40 px on each side, starting 28 px below the vertical centre and 60 px tall: on
    // an 800 by 600 window that is x 40, y 327 (centre 299 plus 28), width 720.
    const QRect below(rect().left() + 40, rect().center().y() + 28, rect().width() - 80, 60);
    p.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint);
}
