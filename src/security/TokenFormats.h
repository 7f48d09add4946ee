#pragma once

#include "security/TextScan.h"

#include <QStringView>

#include <optional>

// The published token formats of vendors: a fixed public prefix (kept) and a body of a known
// alphabet and length (the secret), plus the few shapes without one prefix (JSON Web Tokens,
// Telegram bot tokens). Looked up by the first character, at word starts only.
class TokenFormats {
public:
    // The token that starts at `at`, which must be a word start.
    static std::optional<textScan::Found> at(QStringView text, qsizetype at);
};
