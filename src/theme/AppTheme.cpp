/*
 * Builds the one dark theme from the palette, registers the bundled typefaces on a worker thread,
 * and installs style, palette and fonts on the application. dark() makes the theme once on first
 * use. loadFontsAhead() starts font registration once and stores a shared future; loadFonts()
 * waits on that future, and apply() calls one or the other. The text-style and decoration builders
 * only read the palette and family names.
 */
#include "theme/AppTheme.h"

#include "core/Log.h"
#include "platform/FontConfiguration.h"
#include "theme/ThemeStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QPixmapCache>
#include <QResource>
#include <QToolTip>

#include <future>
#include <mutex>

namespace {

AppTheme makeDark() {
    // t is default-constructed first, so the palette and uiFamily that t.ui() reads below are
    // already set.
    AppTheme t;
    const Palette& p = t.palette;
    t.primary = p.accent;
    t.onPrimary = p.ink;
    t.secondary = p.deepAccentDark;
    t.surface = p.field;
    t.error = p.danger;
    t.windowBackground = Qt::transparent;
    t.tooltip.background = p.panel;
    t.tooltip.border = p.hairline;
    t.tooltip.radius = 6;
    t.tooltip.text = t.ui(12, {.color = p.secondaryText});
    t.tooltip.wakeUpDelayMs = 500;
    return t;
}

const char* const kFontFiles[] = {
    "Inter-Regular.otf",        "Inter-Medium.otf",
    "Inter-SemiBold.otf",       "Inter-Bold.otf",
    "SpaceGrotesk-Light.ttf",   "SpaceGrotesk-Regular.ttf",
    "SpaceGrotesk-Medium.ttf",  "SpaceGrotesk-SemiBold.ttf",
    "SpaceGrotesk-Bold.ttf",    "JetBrainsMono-Regular.ttf",
    "JetBrainsMono-Medium.ttf",
};

// The bytes of a bundled typeface. Stored uncompressed (as rcc leaves fonts), they are used
// where they lie in the program instead of being copied: every typeface that is registered and
// every text engine made from it would otherwise copy the whole file.
QByteArray fontData(const QResource& resource) {
    // An invalid resource yields an empty array, so registering that face fails and registerFonts
    // logs it.
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    // fromRawData does not copy: the array points into the resource's own bytes, which must stay
    // in place as long as the font is used.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   qsizetype(resource.size()));
}

} // namespace

// Outside any namespace: the resource's registration function is global.
static void initFontResources() {
    // Must run before any lookup of the font resources; registerFonts calls it first.
    Q_INIT_RESOURCE(vellaro_fonts);
}

const AppTheme& AppTheme::dark() {
    // Built on the first call, and C++ runs this initialisation only once even if threads race to
    // it.
    static const AppTheme theme = makeDark();
    return theme;
}

namespace {

bool registerFonts() {
    fontConfiguration::waitForReadAhead();
    initFontResources();
    // A face that fails does not stop the loop: the rest are still registered, and the result
    // becomes false.
    bool all = true;
    for (const char* file : kFontFiles) {
        const QResource resource(QStringLiteral(":/vellaro/fonts/") + QLatin1String(file));
        if (QFontDatabase::addApplicationFontFromData(fontData(resource)) < 0) {
            qCWarning(lcTheme).noquote().nospace() << "font not available: " << file;
            all = false;
        }
    }
    return all;
}

std::shared_future<bool>& fontsRegistered() {
    // Empty and not valid until loadFontsAhead assigns it, so get() may only follow that call, as
    // it does in loadFonts.
    static std::shared_future<bool> registered;
    return registered;
}

} // namespace

void AppTheme::loadFontsAhead() {
    // The font database may be used from any thread; the window's thread meanwhile goes on with
    // what needs no text.
    static std::once_flag started;
    // call_once makes concurrent first callers wait until the future is stored, and later calls do
    // nothing.
    std::call_once(
        started, [] { fontsRegistered() = std::async(std::launch::async, registerFonts).share(); });
}

bool AppTheme::loadFonts() {
    loadFontsAhead();
    // Blocks until the worker finishes; a shared future can be read by every caller and returns
    // the same result each time.
    return fontsRegistered().get();
}

void AppTheme::apply(QApplication& app, Fonts fonts) const {
    if (fonts == Fonts::now)
        loadFonts();
    else
        loadFontsAhead();
    // The soft shadows of the panels are cached pixmaps of a few megabytes each; the default
    // 10 MB would drop the overlay's while the main window paints its own.
    QPixmapCache::setCacheLimit(64 * 1024);
    // QApplication takes ownership of the style it is given.
    app.setStyle(new ThemeStyle(tooltip));

    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, palette.background);
    pal.setColor(QPalette::WindowText, palette.primaryText);
    pal.setColor(QPalette::Base, palette.field);
    pal.setColor(QPalette::AlternateBase, palette.panel);
    pal.setColor(QPalette::Text, palette.primaryText);
    pal.setColor(QPalette::PlaceholderText, palette.muted);
    pal.setColor(QPalette::Button, palette.field);
    pal.setColor(QPalette::ButtonText, palette.primaryText);
    pal.setColor(QPalette::Highlight, palette.accent);
    pal.setColor(QPalette::HighlightedText, palette.ink);
    pal.setColor(QPalette::ToolTipBase, tooltip.background);
    pal.setColor(QPalette::ToolTipText, tooltip.text.color);
    pal.setColor(QPalette::Link, palette.accent);
    app.setPalette(pal);
    // Tooltips keep their own palette and font, so they are set apart from the application's.
    QToolTip::setPalette(pal);
    QToolTip::setFont(tooltip.text.font());
    app.setFont(ui(13).font());
}

TextStyle AppTheme::ui(qreal size, const TextOptions& options) const {
    // Unset options default to normal weight, the primary text colour and a line height of 1.4,
    // with no letter spacing; for example ui(12) gives a 12 px face on a 16.8 px line.
    return TextStyle{uiFamily,
                     size,
                     options.weight.value_or(QFont::Normal),
                     options.color.value_or(palette.primaryText),
                     options.height.value_or(1.4),
                     0};
}

TextStyle AppTheme::display(qreal size, QFont::Weight weight, std::optional<QColor> color) const {
    return TextStyle{displayFamily, size, weight, color.value_or(palette.primaryText), 1.2, 0};
}

TextStyle AppTheme::mono(qreal size, const TextOptions& options) const {
    return TextStyle{monoFamily,
                     size,
                     options.weight.value_or(QFont::Normal),
                     options.color.value_or(palette.primaryText),
                     options.height.value_or(1.5),
                     0};
}

// The only built-in style with letter spacing: 1.2 px between the letters of 11 px demi-bold muted
// text.
TextStyle AppTheme::sectionLabel() const {
    return TextStyle{uiFamily, 11, QFont::DemiBold, palette.muted, 1.4, 1.2};
}

QGradientStops AppTheme::accentGradient() const {
    return {{0.0, palette.deepAccent}, {1.0, palette.deepAccentDark}};
}

// A vertical fill of the primary text colour, fading from 5.5% to 3.5% opacity, with a 7% border
// and no shadows.
Decoration AppTheme::card(qreal radius) const {
    Decoration d;
    d.radius = radius;
    d.gradientFrom = {0, 0};
    d.gradientTo = {0, 1};
    d.stops = {{0.0, Palette::withOpacity(palette.primaryText, 0.055)},
               {1.0, Palette::withOpacity(palette.primaryText, 0.035)}};
    d.border = Palette::withOpacity(palette.primaryText, 0.07);
    return d;
}

Decoration AppTheme::glassPanel(qreal radius) const {
    Decoration d;
    d.radius = radius;
    d.gradientFrom = {0, 0};
    d.gradientTo = {1, 1};
    d.stops = {{0.0, Palette::withOpacity(palette.background, 0.97)},
               {0.5, Palette::withOpacity(palette.background2, 0.90)},
               {1.0, Palette::withOpacity(palette.background3, 0.88)}};
    d.border = Palette::withOpacity(palette.accent, 0.16);
    // Each shadow is colour, offset, blur and spread, and a negative spread shrinks the shape. The
    // first shadow reaches 72 − 24 = 48 px, which is 20 px above the panel, 76 px below it and 48
    // px to each side.
    d.shadows = {
        {Palette::withOpacity(palette.accent, 0.14), {0, 28}, 72, -24},
        {Palette::withOpacity(palette.violet, 0.12), {0, 20}, 88, -28},
        {Palette::withOpacity(Qt::black, 0.67), {0, 32}, 80, 0},
    };
    return d;
}

Decoration AppTheme::islandPanel() const {
    Decoration d;
    d.radius = 28;
    d.gradientFrom = {0, 0};
    d.gradientTo = {1, 1};
    d.stops = {{0.0, Palette::withOpacity(palette.background, 0.98)},
               {0.58, Palette::withOpacity(palette.background2, 0.94)},
               {1.0, Palette::withOpacity(palette.background3, 0.85)}};
    d.border = Palette::withOpacity(palette.accent, 0.24);
    d.shadows = {
        {Palette::withOpacity(palette.accent, 0.20), {0, 24}, 68, -22},
        {Palette::withOpacity(palette.violet, 0.16), {0, 16}, 80, -26},
        {Palette::withOpacity(Qt::black, 0.60), {0, 22}, 42, 0},
    };
    return d;
}

Decoration AppTheme::shellBackground() const {
    // No radius, border or shadows, so Decoration::paint draws only the diagonal gradient over a
    // plain rectangle.
    Decoration d;
    d.gradientFrom = {0, 0};
    d.gradientTo = {1, 1};
    d.stops = {{0.0, palette.background}, {0.62, palette.background2}, {1.0, palette.background3}};
    return d;
}
