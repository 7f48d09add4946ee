#pragma once

#include "controls/ClickableControl.h"
#include "controls/PopupMenu.h"
#include "features/overlay/ServiceStatusDot.h"
#include "models/ProjectContext.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

// The composer's project control: a folder face for the shown project and a menu to pick
// another linked project, sync projects from the coding tools or link a folder by hand.
class ProjectScopeButton : public ClickableControl {
    Q_OBJECT
public:
    static inline const QString kSyncValue = QStringLiteral("__sync__");
    static inline const QString kAddValue = QStringLiteral("__add__");

    struct Inputs {
        QList<ProjectContext> linkedProjects;
        std::optional<ProjectContext> selectedProject;
        std::function<void(const QString& key)> onSelect;
        std::function<void()> onSync;
        std::function<void()> onAdd;
        std::optional<StatusDotLook> dot;
    };

    explicit ProjectScopeButton(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    // The project the face shows: the selection, else the first linked project.
    std::optional<ProjectContext> shownProject() const;
    const std::optional<StatusDotLook>& dot() const { return m_inputs.dot; }
    QList<PopupMenuItem> menuItems() const;
    // Opens the menu under the button; the same as a click.
    PopupMenu* openMenu();
    PopupMenu* menu() const { return m_menu; }

    QSize sizeHint() const override { return QSize(32, 32); }
    // A click always opens the menu; the button needs no action of its own.
    bool isActive() const override { return isEnabled(); }

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void choose(const QString& value);
    void refreshTooltip();

    Inputs m_inputs;
    QPointer<PopupMenu> m_menu;
};
