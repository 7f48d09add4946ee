/*
 * Builds the Shortcuts page. One card shows the analysis hotkey as keycaps, a Change button and a
 * warning line; a second card links to the quick templates. Clicking Change swaps the button for a
 * HotkeyCapture widget in the same layout. A captured combination swaps them back and goes to
 * AppState to be registered. refresh() derives the keycaps and the warning from AppState each time
 * it runs.
 */
#include "features/settings/SettingsShortcutsTab.h"

#include "app/AppState.h"
#include "controls/GhostButtonSmall.h"
#include "controls/HotkeyCapture.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "controls/TextLinkButton.h"
#include "features/settings/SettingCard.h"
#include "platform/HotkeyCombo.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsShortcutsTab::SettingsShortcutsTab(AppState& state, QWidget* parent)
    : SettingsPage(parent)
    , m_state(state) {
    const AppTheme& t = AppTheme::dark();
    m_card = new SettingCard(QStringLiteral("Analysis hotkey"),
                             QStringLiteral("Opens the overlay from anywhere on the desktop."));
    m_keycaps = new KeycapBadge(QString(), KeycapSize::medium);
    auto* keys = new QWidget;
    auto* keysRow = new QHBoxLayout(keys);
    keysRow->setContentsMargins(0, 0, 0, 0);
    keysRow->addWidget(m_keycaps);
    keysRow->addStretch(1);
    m_card->addBelow(keys);
    m_change = new GhostButtonSmall(QStringLiteral("Change"), [this] { startCapture(); });
    m_change->setFixedWidth(110);
    m_control = new QWidget;
    auto* control = new QVBoxLayout(m_control);
    control->setContentsMargins(0, 0, 0, 0);
    control->addWidget(m_change, 0, Qt::AlignLeft);
    m_card->addBelow(m_control);
    // The line starts empty and is shown only when refresh() finds a problem.
    m_problem = new PaintedText({}, t.ui(12.5, {.color = t.palette.warning}), 0);
    m_card->addBelow(m_problem);
    column()->addWidget(m_card);

    auto* templates = new SettingCard(QStringLiteral("Quick template hotkeys"));
    m_templates = new TextLinkButton(
        QStringLiteral("Manage individual template shortcuts in Quick Templates"), [this] {
            m_state.closeSettings();
            m_state.showHome();
        });
    auto* link = new QWidget;
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addWidget(m_templates);
    linkRow->addStretch(1);
    templates->addBelow(link);
    column()->addWidget(templates);
    column()->addStretch(1);
    refresh();
}

void SettingsShortcutsTab::refresh() {
    // The hotkey in force, as this desktop names its keys (Super, not ⌘); the stored one,
    // with the problem under it, while none is.
    const std::optional<QString> active = m_state.analysisHotkey();
    // Shows the registered hotkey when there is one, and otherwise the stored combination,
    // converted by keyCaps into the desktop's key names.
    m_keycaps->setKeys(
        hotkeyCombo::keyCaps(active.value_or(m_state.services().settings.hotkeyCombo())));
    const std::optional<QString>& problem = m_state.hotkeyProblem();
    QString note;
    if (problem) {
        note = *problem;
        // The hint is added only when no hotkey is active and the problem text does not already
        // name the toggle command, so it is never given twice.
        if (!active && !note.contains(QLatin1String("Vellaro --toggle")))
            note += QLatin1Char(' ') + kToggleHint;
    }
    m_problem->setText(note);
    // The line is hidden whenever the note is empty, including a problem that is an empty string.
    m_problem->setVisible(!note.isEmpty());
}

void SettingsShortcutsTab::startCapture() {
    // A second call while capturing does nothing, so at most one capture widget exists.
    if (m_capture)
        return;
    m_change->hide();
    m_capture = new HotkeyCapture([this](const QString& combo) { captured(combo); },
                                  QStringLiteral("Press any key combination..."));
    // The capture goes into the same column as the hidden Change button and takes its place.
    m_control->layout()->addWidget(m_capture);
    m_capture->show();
}

void SettingsShortcutsTab::captured(const QString& combo) {
    // The capture is the sender: it goes once this key event is done with it.
    m_capture->hide();
    m_capture->deleteLater();
    // Nulling the pointer makes isCapturing() false and lets startCapture() create a fresh
    // capture.
    m_capture = nullptr;
    m_change->show();
    // Registered at once; a combination the desktop refuses is not kept.
    store(m_state.changeAnalysisHotkey(combo));
}
