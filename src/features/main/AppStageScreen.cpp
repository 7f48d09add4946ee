/*
 * Shows the signed-in placeholder: a centred title, a hint line below it and a sign-out button
 * further down. It repaints on each state change, so the hint switches between the hotkey problem
 * text and the key combination to press.
 */
#include "features/main/AppStageScreen.h"

#include "app/AppState.h"
#include "app/HotkeyCombo.h"
#include "controls/GhostButton.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QPainter>

AppStageScreen::AppStageScreen(AppState& state, std::function<void()> signOut, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_signOut(new GhostButton(QStringLiteral("Sign out"), std::move(signOut), 40, this)) {
    setObjectName(QStringLiteral("AppStageScreen"));
    // The widget is the observer's context, so callbacks stop once it is destroyed.
    m_state.addObserver([this] { update(); }, this);
}

QString AppStageScreen::hint() const {
    const std::optional<QString>& problem = m_state.hotkeyProblem();
    // A hotkey problem, when present, replaces the usual instruction.
    if (problem)
        return *problem;
    return QStringLiteral("Press %1 anywhere to open the overlay.")
        .arg(hotkeyCombo::keyNames(m_state.services().settings.hotkeyCombo()));
}

void AppStageScreen::resizeEvent(QResizeEvent*) {
    const QSize size = m_signOut->sizeHint();
    // The button is centred horizontally with its top 96 px below the vertical centre. For a
    // height of 600, its top is at y=396.
    m_signOut->setGeometry((width() - size.width()) / 2, height() / 2 + 96, size.width(),
                           size.height());
}

void AppStageScreen::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    QPainter p(this);
    p.fillRect(rect(), theme.palette.background);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle title =
        theme.ui(28, {.color = theme.palette.primaryText, .weight = QFont::DemiBold});
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Vellaro"));

    const bool problem = m_state.hotkeyProblem().has_value();
    const TextStyle body =
        theme.ui(14, {.color = problem ? QColor::fromRgba(0xFFF0A08A)
                                       : Palette::withOpacity(theme.palette.primaryText, 0.7)});
    p.setFont(body.font());
    p.setPen(body.color);
    // The hint is drawn in a 60 px band starting 28 px below the centre, with 40 px margins on
    // each side, and word-wraps inside it.
    const QRect below(rect().left() + 40, rect().center().y() + 28, rect().width() - 80, 60);
    p.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
}
