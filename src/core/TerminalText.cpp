#include "core/TerminalText.h"

namespace terminalText {

namespace {

bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

enum class Form { field, lines, json };

// Every hidden character lies in the Basic Multilingual Plane, so UTF-16 units are enough: a
// surrogate is never one of them.
QString escape(const QString& text, Form form) {
    QString out;
    qsizetype copied = 0; // text before this index is in `out` already
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool kept = form != Form::field && (c == u'\n' || c == u'\t');
        // The JSON encoder has escaped every C0 control already; the rest is structure.
        const bool hidden = isHidden(c) && (form != Form::json || c >= 0x7F);
        if (!hidden || kept)
            continue;
        out += QStringView(text).mid(copied, i - copied);
        copied = i + 1;
        if (form == Form::json || c > 0xFF)
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

bool isHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c);
}

QString safe(const QString& text) {
    return escape(text, Form::field);
}

QString safeLines(const QString& text) {
    return escape(text, Form::lines);
}

QString safeJson(const QString& jsonText) {
    return escape(jsonText, Form::json);
}

} // namespace terminalText
