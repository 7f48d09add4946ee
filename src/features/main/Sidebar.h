/*
 * Declares the shell's left column. It takes three callbacks, for choosing a section, starting a
 * new analysis and opening settings, and it exposes its items so the current section can be
 * highlighted and each item reached by callers.
 */
#pragma once

#include "app/Navigation.h"

#include <QWidget>

#include <functional>

class SidebarItem;

// The shell's narrow left column: the logo, the three sections, the new-analysis pill and the
// settings gear.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 64;

    // Any member may be left empty; the sidebar then ignores that click.
    struct Actions {
        std::function<void(ShellSection)> selectSection;
        std::function<void()> newAnalysis;
        std::function<void()> openSettings;
    };

    explicit Sidebar(Actions actions, QWidget* parent = nullptr);
    void setCurrent(ShellSection section);
    SidebarItem* sectionItem(ShellSection section) const;
    SidebarItem* newAnalysisItem() const { return m_newAnalysis; }
    SidebarItem* settingsItem() const { return m_settings; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    QList<SidebarItem*> m_sections;
    SidebarItem* m_newAnalysis;
    SidebarItem* m_settings;
};
