#pragma once

#include "controls/PopupMenu.h"
#include "features/overlay/ComposerPill.h"

#include <QPointer>

#include <functional>

// A pill that shows the current choice's short label and opens a menu of the choices below
// itself; used for the model effort and the agent mode.
class ChoiceMenu : public ComposerPill {
    Q_OBJECT
public:
    struct Choice {
        QString value;
        QString shortLabel;
        QString title;
        QString hint;
    };

    ChoiceMenu(OverlayIcon icon, QString tooltip, QList<Choice> choices, QString selected,
               std::function<void(const QString&)> onChoose, QWidget* parent = nullptr);

    void setSelected(const QString& value);
    QString selected() const { return m_selected; }
    PopupMenu* openMenu();
    PopupMenu* menu() const { return m_menu; }

private:
    QList<Choice> m_choices;
    QString m_selected;
    std::function<void(const QString&)> m_onChoose;
    QPointer<PopupMenu> m_menu;
};
