#pragma once

#include "models/AnalysisPreferences.h"

#include <QWidget>

#include <functional>

class ChoiceMenu;
class LabeledToggle;

// The composer's per-request choices: four switches and the effort and mode menus. It shows
// the preferences it is given and reports each change; the composer owns the values.
class AdvancedControls : public QWidget {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const AnalysisPreferences&)>;

    AdvancedControls(AnalysisPreferences preferences, ChangeAction onChange,
                     QWidget* parent = nullptr);

    void setPreferences(const AnalysisPreferences& preferences);
    // The Screen switch's tooltip tells why, when no picture of the screen can be taken.
    void setScreenUnavailable(const std::optional<QString>& reason);

    LabeledToggle* filesToggle() const { return m_files; }
    LabeledToggle* securityToggle() const { return m_security; }
    LabeledToggle* bugsToggle() const { return m_bugs; }
    LabeledToggle* screenToggle() const { return m_screen; }
    ChoiceMenu* effortMenu() const { return m_effort; }
    ChoiceMenu* modeMenu() const { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void change(const AnalysisPreferences& next);

    AnalysisPreferences m_preferences;
    ChangeAction m_onChange;
    LabeledToggle* m_files;
    LabeledToggle* m_security;
    LabeledToggle* m_bugs;
    LabeledToggle* m_screen;
    ChoiceMenu* m_effort;
    ChoiceMenu* m_mode;
};
