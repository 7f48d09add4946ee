#pragma once

#include <QString>

#include <optional>

enum class WindowKind { main = 0, overlay = 1 };

// The arguments a window is started with: empty text for the main window, a small JSON object
// ({"businessId":"overlay","activeUserId":"u1"}) for the overlay.
struct WindowArgs {
    WindowKind kind = WindowKind::main;
    std::optional<QString> activeUserId;

    // Never fails: anything but a well-formed overlay object starts the main window.
    static WindowArgs parse(const QString& text);
    static QString encodeOverlay(const std::optional<QString>& userId);

    bool operator==(const WindowArgs&) const = default;
};
