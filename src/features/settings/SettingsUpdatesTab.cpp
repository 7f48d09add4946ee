/*
 * Shows the version and a Check for updates button. A check fetches nothing; it only shows the
 * up-to-date note for kUpToDateMs. A generation counter lets the latest click's timer alone hide
 * the note, so repeated clicks extend it.
 */
#include "features/settings/SettingsUpdatesTab.h"

#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "features/settings/SettingCard.h"
#include "features/settings/SettingsModal.h"
#include "theme/AppTheme.h"

#include <QTimer>
#include <QVBoxLayout>

SettingsUpdatesTab::SettingsUpdatesTab(QWidget* parent)
    : SettingsPage(parent) {
    const AppTheme& t = AppTheme::dark();
    column()->addWidget(new SettingCard(QStringLiteral("Version"), SettingsModal::kVersion));
    column()->addSpacing(6);
    m_check = new GhostButtonSmall(QStringLiteral("Check for updates"), [this] { check(); });
    column()->addWidget(m_check, 0, Qt::AlignHCenter);
    m_upToDate =
        new PaintedText(QStringLiteral("You're up to date"), t.ui(12, {.color = t.palette.accent}));
    // Keeps its room while hidden, so the button does not move.
    m_upToDate->setOpacity(0);
    column()->addWidget(m_upToDate, 0, Qt::AlignHCenter);
    column()->addStretch(1);
}

bool SettingsUpdatesTab::upToDateShown() const {
    // The note is shown or hidden by opacity rather than visibility, so this reads the opacity.
    return m_upToDate->opacity() > 0;
}

void SettingsUpdatesTab::check() {
    m_upToDate->setOpacity(1);
    const int generation = ++m_generation;
    // The timer has this as its context, so it is dropped if the tab is destroyed first.
    QTimer::singleShot(kUpToDateMs, this, [this, generation] {
        if (generation == m_generation)
            m_upToDate->setOpacity(0);
    });
}
