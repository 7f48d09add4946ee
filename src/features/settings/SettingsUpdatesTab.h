#pragma once

#include "features/settings/SettingsPage.h"

class GhostButtonSmall;
class PaintedText;

// The Updates tab: the version, and a check that has nothing to fetch.
class SettingsUpdatesTab : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kUpToDateMs = 2000;

    explicit SettingsUpdatesTab(QWidget* parent = nullptr);
    GhostButtonSmall* checkButton() const { return m_check; }
    bool upToDateShown() const;
    // As a click on "Check for updates".
    void check();

private:
    GhostButtonSmall* m_check;
    PaintedText* m_upToDate;
    int m_generation = 0;
};
