#pragma once

#include "controls/OverlayIcon.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One row of a popup menu.
struct PopupMenuItem {
    QString value;
    QString title;
    QString hint;
    std::optional<OverlayIcon> icon;
    bool enabled = true;
    bool highlighted = false; // the icon in the accent colour (the current choice)
    bool divider = false;

    static PopupMenuItem separator() {
        PopupMenuItem item;
        item.divider = true;
        item.enabled = false;
        return item;
    }
};

// A painted drop-down panel of rows with a title and a hint each; choosing a row closes it and
// hands the row's value to the caller.
class PopupMenu : public QWidget {
    Q_OBJECT
public:
    using ChosenAction = std::function<void(const QString&)>;

    PopupMenu(QList<PopupMenuItem> items, int minWidth, int maxWidth, ChosenAction chosen,
              QWidget* parent = nullptr);

    const QList<PopupMenuItem>& items() const { return m_items; }
    // The row's box in widget coordinates.
    QRect rowRect(int index) const;
    // Shows the menu just below the anchor, left edges aligned.
    void popup(QWidget* anchor);
    // As a click on the row with that value; nothing for a disabled or unknown row.
    void choose(const QString& value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowHeight(const PopupMenuItem& item) const;
    int rowAt(QPoint pos) const;
    void moveHover(int step);
    void chooseRow(int index);

    QList<PopupMenuItem> m_items;
    int m_minWidth;
    int m_maxWidth;
    ChosenAction m_chosen;
    int m_hovered = -1;
};
