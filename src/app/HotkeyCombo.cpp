#include "app/HotkeyCombo.h"

namespace hotkeyCombo {

namespace {

std::optional<HotkeyModifier> modifierFor(QChar c) {
    switch (c.unicode()) {
    case 0x2303:
        return HotkeyModifier::control;
    case 0x2325:
        return HotkeyModifier::option;
    case 0x21E7:
        return HotkeyModifier::shift;
    case 0x2318:
        return HotkeyModifier::command;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QChar> keyFor(QChar character) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("0123456789");
    if (letters.contains(character) || digits.contains(character))
        return character;
    return std::nullopt;
}

std::optional<HotkeyDescription> parse(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    QList<HotkeyModifier> modifiers;
    int i = 0;
    while (i < text.size()) {
        const auto modifier = modifierFor(text.at(i));
        if (!modifier)
            break;
        modifiers << *modifier;
        ++i;
    }
    const QString rest = text.mid(i);
    if (rest.size() != 1)
        return std::nullopt;
    const auto key = keyFor(rest.at(0).toUpper());
    if (!key)
        return std::nullopt;
    return HotkeyDescription{QUuid::createUuid(), *key, modifiers};
}

QString keyNames(const QString& text) {
    QStringList parts;
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x2303:
            parts << QStringLiteral("Ctrl");
            break;
        case 0x2325:
            parts << QStringLiteral("Alt");
            break;
        case 0x21E7:
            parts << QStringLiteral("Shift");
            break;
        case 0x2318:
            parts << QStringLiteral("Super");
            break;
        default:
            parts << QString(c.toUpper());
        }
    }
    return parts.join(QLatin1Char('+'));
}

HotkeyDescription fallbackAnalysisHotkey() {
    return {
        QUuid::createUuid(), QLatin1Char('E'), {HotkeyModifier::command, HotkeyModifier::shift}};
}

} // namespace hotkeyCombo
