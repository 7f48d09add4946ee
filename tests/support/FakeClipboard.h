#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

// Records what was put on the clipboard; can be told to refuse.
class FakeClipboard : public Clipboard {
public:
    bool setText(const QString& text) override;

    QStringList texts;
    bool refuse = false;
};
