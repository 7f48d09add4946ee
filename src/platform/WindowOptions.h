#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

// What a window looks like before it is first shown.
struct WindowOptions {
    QSize size;
    bool centred = true;
    std::optional<QSize> minimumSize;
    bool alwaysOnTop = false;
    QColor background = Qt::transparent;
    bool skipTaskbar = false;
    QString title;
    bool titleBarHidden = false;
};
