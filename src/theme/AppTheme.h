#pragma once

#include "theme/Decoration.h"
#include "theme/Palette.h"
#include "theme/TextStyle.h"
#include "theme/TooltipStyle.h"

#include <QGradientStops>
#include <QString>

#include <optional>

class QApplication;

// Optional parts of a text style; anything left empty takes the style's default.
struct TextOptions {
    std::optional<QColor> color;
    std::optional<qreal> height;
    std::optional<QFont::Weight> weight;
};

// The one dark look both windows share: palette, typefaces, text styles and decorations.
struct AppTheme {
    Palette palette;

    QString uiFamily = QStringLiteral("Inter");
    QString displayFamily = QStringLiteral("Space Grotesk");
    QString monoFamily = QStringLiteral("JetBrains Mono");

    // Colour scheme roles.
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor surface;
    QColor error;
    QColor windowBackground;

    TooltipStyle tooltip;

    static const AppTheme& dark();

    // Starts registering the bundled typefaces on a worker, once; a face that cannot be loaded is
    // logged.
    static void loadFontsAhead();
    // Registers the bundled typefaces once, or waits for loadFontsAhead() to have done it. Returns
    // whether all of them loaded.
    static bool loadFonts();
    enum class Fonts { now, ahead };
    // Makes this theme the application's style, palette and tooltip look, and loads the fonts:
    // at once, or `ahead` (then loadFonts() must come before the first text is laid out).
    void apply(QApplication& app, Fonts fonts = Fonts::now) const;

    TextStyle ui(qreal size, const TextOptions& options = {}) const;
    TextStyle display(qreal size, QFont::Weight weight, std::optional<QColor> color = {}) const;
    TextStyle mono(qreal size, const TextOptions& options = {}) const;
    TextStyle sectionLabel() const;

    // The accent gradient, left to right.
    QGradientStops accentGradient() const;

    Decoration card(qreal radius = 16) const;
    Decoration glassPanel(qreal radius) const;
    Decoration islandPanel() const;
    Decoration shellBackground() const;
};
