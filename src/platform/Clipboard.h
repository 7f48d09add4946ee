#pragma once

#include <QString>

// The system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts plain text on the clipboard; false when the clipboard could not take it.
    virtual bool setText(const QString& text) = 0;
};
