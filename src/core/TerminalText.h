#pragma once

#include <QString>

// Text that came from outside (file names, model answers, typed names, the configuration) shown
// on a terminal: control characters would move the cursor, recolour or retitle the terminal,
// and a bidirectional override reorders what follows it, so a name can read as another one.
// Each such character is shown as an escape instead: C0 controls, DEL and C1 controls as
// \x1b, the bidirectional embeddings, overrides and isolates as \u202e. Escaping twice changes
// nothing more, since an escape is plain ASCII.
namespace terminalText {

// Whether the code point is one of those that are shown escaped (line breaks and tabs too).
bool isHidden(char32_t codePoint);

// One field: every hidden character escaped, line breaks and tabs included, so that a value
// stays on its line.
QString safe(const QString& text);
// Text of several lines: line feeds and tabs kept, every other hidden character escaped.
QString safeLines(const QString& text);
// JSON text as an encoder writes it: it escapes C0 controls itself but keeps DEL, C1 controls
// and bidirectional controls as they are; they are written as \u escapes, which decode to the
// same string.
QString safeJson(const QString& jsonText);

} // namespace terminalText
