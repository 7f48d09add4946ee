#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The line icons of the overlay, drawn on a 24-unit grid scaled into any square.
enum class OverlayIcon {
    folder,
    check,
    checkCircle,
    cross,
    paperclip,
    arrowUp,
    microphone,
    tune,
    chevronDown,
    tree,
    speedometer,
    shield,
    search,
    error,
    info,
    radar,
    warning,
    lock,
    verified,
    copy,
    codeBracket,
    sync,
    folderPlus,
    checklist,
    dot,
    eye,
    eyeOff,
    letterG,
    command,
    focusFrame,
    home,
    history,
    bolt,
    add,
    gear,
    bell,
    storage,
    cloudSync,
    help,
    openInNew,
    star,
    starFilled,
    chatBubble,
    calendar,
    globe,
    editNote,
    accessibility,
    palette,
    keyboard,
    person,
    terminal,
};

namespace overlayIcon {
void paint(QPainter& painter, const QRectF& square, OverlayIcon icon, const QColor& color);
} // namespace overlayIcon

// An icon as a fixed-size widget, for rows and headers.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(OverlayIcon icon, QColor color, int size, QWidget* parent = nullptr);

    void setIcon(OverlayIcon icon, QColor color);
    OverlayIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayIcon m_icon;
    QColor m_color;
};
