#pragma once

#include "features/settings/SettingsPage.h"

class AppState;
class GhostButtonSmall;
class HotkeyCapture;
class KeycapBadge;
class PaintedText;
class SettingCard;
class TextLinkButton;

// The Shortcuts tab: the analysis hotkey with its capture, what to do when the desktop would
// not give it to us, and the way to the quick templates' own hotkeys.
class SettingsShortcutsTab : public SettingsPage {
    Q_OBJECT
public:
    static inline const QString kToggleHint = QStringLiteral(
        "Bind the command \"Vellaro --toggle\" to a key in your desktop's keyboard settings, "
        "or choose another combination.");

    explicit SettingsShortcutsTab(AppState& state, QWidget* parent = nullptr);
    void refresh() override;

    bool isCapturing() const { return m_capture != nullptr; }
    KeycapBadge* keycaps() const { return m_keycaps; }
    GhostButtonSmall* changeButton() const { return m_change; }
    HotkeyCapture* capture() const { return m_capture; }
    // The hotkey's problem as the card shows it; hidden when there is none.
    PaintedText* problemNote() const { return m_problem; }
    TextLinkButton* templatesLink() const { return m_templates; }
    // As a click on "Change".
    void startCapture();

private:
    void captured(const QString& combo);

    AppState& m_state;
    SettingCard* m_card;
    KeycapBadge* m_keycaps;
    QWidget* m_control;
    GhostButtonSmall* m_change;
    HotkeyCapture* m_capture = nullptr;
    PaintedText* m_problem;
    TextLinkButton* m_templates;
};
