/*
 * Turns a pill with a chevron into a dropdown. A click builds a PopupMenu from the choices,
 * marking the selected one with a check, and passes the picked value to onChoose. Choosing does
 * not change the selection here; the owner calls setSelected, which updates the label and width.
 */
#include "features/overlay/ChoiceMenu.h"

ChoiceMenu::ChoiceMenu(OverlayIcon icon, QString tooltip, QList<Choice> choices, QString selected,
                       std::function<void(const QString&)> onChoose, QWidget* parent)
    : ComposerPill(icon, QString(), true, parent)
    , m_choices(std::move(choices))
    , m_onChoose(std::move(onChoose)) {
    setToolTip(tooltip);
    setAction([this] { openMenu(); });
    setSelected(selected);
}

void ChoiceMenu::setSelected(const QString& value) {
    m_selected = value;
    // A value matching no choice leaves the previous label in place; if several choices share a
    // value, the last one's label wins.
    for (const Choice& choice : m_choices)
        if (choice.value == value)
            setLabel(choice.shortLabel);
    setFixedWidth(sizeHint().width());
}

PopupMenu* ChoiceMenu::openMenu() {
    // Closes a menu still open from an earlier click, so repeated clicks leave one menu; the
    // QPointer reads null once that menu widget is destroyed.
    if (m_menu)
        m_menu->close();
    QList<PopupMenuItem> items;
    for (const Choice& choice : m_choices) {
        PopupMenuItem item;
        item.value = choice.value;
        item.title = choice.title;
        item.hint = choice.hint;
        item.icon = choice.value == m_selected ? OverlayIcon::check : OverlayIcon::dot;
        item.highlighted = choice.value == m_selected;
        items << item;
    }
    m_menu = new PopupMenu(
        items, 200, 260,
        [this](const QString& value) {
            if (m_onChoose)
                m_onChoose(value);
        },
        this);
    m_menu->popup(this);
    return m_menu;
}
