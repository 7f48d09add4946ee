#pragma once

#include "features/settings/ClearHistoryDialog.h"
#include "features/settings/SettingsPage.h"

#include <QPointer>

class AppState;

class EmberToggle;
class FilePicker;
class GhostButtonSmall;
class PaintedText;
class ProductHealthSettingsCard;
class SettingCard;

// The Data & Privacy tab: product health, whether screen pictures may go with requests, the
// local sync queue, the history export and clearing all history.
class SettingsPrivacyTab : public SettingsPage {
    Q_OBJECT
public:
    static inline const QString kExportTitle = QStringLiteral("Export analysis history");
    static inline const QString kExportName = QStringLiteral("vellaro-history.json");

    SettingsPrivacyTab(AppState& state, FilePicker* files, QWidget* parent = nullptr);
    void refresh() override;

    static QString queueDescription(const AppState& state);

    ProductHealthSettingsCard* healthCard() const { return m_health; }
    EmberToggle* screenSwitch() const { return m_screen; }
    SettingCard* queueCard() const { return m_queue; }
    GhostButtonSmall* flushButton() const { return m_flush; }
    SettingCard* exportCard() const { return m_export; }
    GhostButtonSmall* exportButton() const { return m_exportButton; }
    // What the last export said: where it went, or why it failed; empty before one.
    QString exportNote() const;
    GhostButtonSmall* clearButton() const { return m_clear; }
    ClearHistoryDialog* clearDialog() const { return m_dialog; }

    QCoro::Task<> exportHistory();
    void askToClear();

private:
    AppState& m_state;
    FilePicker* m_files;
    ProductHealthSettingsCard* m_health;
    EmberToggle* m_screen;
    SettingCard* m_screenCard;
    SettingCard* m_queue;
    GhostButtonSmall* m_flush;
    SettingCard* m_export;
    GhostButtonSmall* m_exportButton;
    PaintedText* m_exportNote;
    GhostButtonSmall* m_clear;
    QPointer<ClearHistoryDialog> m_dialog;
};
