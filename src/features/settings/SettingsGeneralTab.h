/*
 * Declares the General tab page. It keeps a pointer to each control and card it creates and
 * exposes them through getters. It also holds the shared explanation of why stealth mode is
 * unavailable, used both as the switch's tooltip and in its card's description.
 */
#pragma once

#include "features/settings/SettingsPage.h"

class AiServiceSection;
class AiServiceSetup;
class AppState;
class EmberToggle;
class SegmentedControl;
class SettingCard;
class SettingsDropDown;

// The General tab: theme, launch at login, history retention, the experimental switches and,
// when given its set-up, the AI service.
class SettingsGeneralTab : public SettingsPage {
    Q_OBJECT
public:
    // Why the switch cannot protect anything on this desktop.
    static inline const QString kStealthUnavailable = QStringLiteral(
        "Not available on Linux: any program on an X11 desktop can record every window, so "
        "Vellaro cannot hide from screen sharing.");

    // aiService may be null; the page then shows no AI service group.
    SettingsGeneralTab(AppState& state, AiServiceSetup* aiService, QWidget* parent = nullptr);
    void refresh() override;

    SegmentedControl* theme() const { return m_theme; }
    EmberToggle* launchAtLogin() const { return m_launch; }
    SettingCard* launchCard() const { return m_launchCard; }
    SettingsDropDown* retention() const { return m_retention; }
    EmberToggle* visualGrounding() const { return m_grounding; }
    EmberToggle* autoDetectStack() const { return m_autoDetect; }
    EmberToggle* stealthMode() const { return m_stealth; }
    SettingCard* stealthCard() const { return m_stealthCard; }
    AiServiceSection* aiService() const { return m_ai; }

private:
    // Runs detached from the launch switch; it records any failure in m_launchProblem and then
    // calls refresh.
    QCoro::Task<> changeLaunchAtLogin(bool on);

    AppState& m_state;
    SegmentedControl* m_theme;
    EmberToggle* m_launch;
    SettingCard* m_launchCard;
    SettingsDropDown* m_retention;
    EmberToggle* m_grounding;
    EmberToggle* m_autoDetect;
    EmberToggle* m_stealth;
    SettingCard* m_stealthCard;
    AiServiceSection* m_ai = nullptr;
    // Empty unless the last launch-at-login change failed; refresh copies it into the launch
    // card's description.
    QString m_launchProblem;
};
