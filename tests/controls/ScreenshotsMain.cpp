// Renders every shared control in its main states to PNG files, for a visual check:
//   vellaro-screenshots-controls [output-dir]   (default <build>/screenshots/controls)

#include "controls/EmberToggle.h"
#include "controls/GhostButton.h"
#include "controls/GhostButtonSmall.h"
#include "controls/GradientButton.h"
#include "controls/HotkeyCapture.h"
#include "controls/IridescentText.h"
#include "controls/KeycapBadge.h"
#include "controls/LogoMark.h"
#include "controls/OutlinedLabel.h"
#include "controls/PillTag.h"
#include "controls/PointerMark.h"
#include "controls/PressableScale.h"
#include "controls/RingMark.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"
#include "controls/StaggeredEntry.h"
#include "theme/AppTheme.h"
#include "theme/MotionPreference.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace {

// Every sheet uses the dark theme.
const AppTheme& theme() {
    return AppTheme::dark();
}

// A page on the shell background with captioned rows.
class Sheet : public QWidget {
public:
    explicit Sheet(const QString& title) {
        // WA_DontShowOnScreen lets show lay out and paint the sheet for grab without a window
        // appearing.
        setAttribute(Qt::WA_DontShowOnScreen);
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(32, 28, 32, 32);
        m_grid->setHorizontalSpacing(28);
        m_grid->setVerticalSpacing(18);
        auto* heading = new QLabel(title);
        heading->setFont(theme().display(22, QFont::DemiBold).font());
        heading->setStyleSheet(colour(theme().palette.primaryText));
        // The heading spans both columns of row 0; rows then hold a caption on the left and a
        // control on the right.
        m_grid->addWidget(heading, 0, 0, 1, 2);
    }

    void row(const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption.toUpper());
        label->setFont(theme().sectionLabel().font());
        label->setStyleSheet(colour(theme().palette.muted));
        // rowCount gives the next free row, so rows appear in the order row is called.
        const int r = m_grid->rowCount();
        m_grid->addWidget(label, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->addWidget(control, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }

    static QString colour(const QColor& c) {
        // The colour goes in as #AARRGGBB, and the transparent background lets the painted shell
        // background show through the label.
        return QStringLiteral("color: %1; background: transparent;").arg(c.name(QColor::HexArgb));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        theme().shellBackground().paint(p, rect());
    }

private:
    QGridLayout* m_grid;
};

QWidget* rowOf(const QList<QWidget*>& widgets, int spacing = 14) {
    auto* box = new QWidget;
    // The stretch after the widgets keeps them packed to the left at their own sizes.
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w, 0, Qt::AlignVCenter);
    layout->addStretch();
    return box;
}

void hover(QWidget* w) {
    // One point, (4, 4), serves as local, scene and global position; the enter event alone sets
    // the hover look.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(w, &enter);
}

// The press is never released, so the control keeps its pressed look for the grab.
void press(QWidget* w) {
    hover(w);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(w->rect().center()),
                     QPointF(w->rect().center()), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    // Runs queued events and timers for ms milliseconds, handing at most 5 ms to each pass.
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Draws a custom painting step in a fixed box.
class Canvas : public QWidget {
public:
    Canvas(QSize size, std::function<void(QPainter&, const QRectF&)> paint)
        : m_paint(std::move(paint)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, rect());
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

// The canvas grows by the decoration's shadow extent so the shadow is not clipped. For example, a
// 320 px box with 10.5 px on each side becomes 320 + ceil(21) = 341 px wide.
QWidget* decorationSample(const Decoration& d, QSize box, const QString& text) {
    const QMarginsF room = d.shadowExtent();
    const QSize size(box.width() + qCeil(room.left() + room.right()),
                     box.height() + qCeil(room.top() + room.bottom()));
    return new Canvas(size, [d, box, text, room](QPainter& p, const QRectF&) {
        // The decoration's box is offset by the shadow's left and top room inside the canvas.
        const QRectF r(room.left(), room.top(), box.width(), box.height());
        d.paint(p, r);
        p.setFont(theme().ui(13).font());
        p.setPen(theme().palette.secondaryText);
        p.drawText(r, Qt::AlignCenter, text);
    });
}

using Builder = std::function<void(Sheet&)>;

void buttons(Sheet& s) {
    auto noop = [] {};
    s.row(QStringLiteral("Gradient"), new GradientButton(QStringLiteral("Improve prompt"), noop));
    // The third argument is the shortcut hint drawn beside the label.
    s.row(QStringLiteral("With hint"),
          new GradientButton(QStringLiteral("Improve prompt"), noop, QStringLiteral("⌘↵")));
    auto* hovered = new GradientButton(QStringLiteral("Continue"), noop);
    s.row(QStringLiteral("Hovered"), hovered);
    auto* pressed = new GradientButton(QStringLiteral("Continue"), noop);
    s.row(QStringLiteral("Pressed"), pressed);
    // An empty hint and false build a disabled button; "No action" instead passes an empty action.
    s.row(QStringLiteral("Disabled"),
          new GradientButton(QStringLiteral("Continue"), noop, {}, false));
    s.row(QStringLiteral("No action"), new GradientButton(QStringLiteral("Continue"), {}));
    auto* narrow = new GradientButton(QStringLiteral("A label far too long for its button"), noop,
                                      QStringLiteral("⌘↵"));
    // A fixed width of 220 px, narrower than the long label, shows how the label fits a narrow
    // button.
    narrow->setFixedWidth(220);
    s.row(QStringLiteral("Narrow"), narrow);
    auto* ghostHover = new GhostButton(QStringLiteral("Skip for now"), noop);
    s.row(QStringLiteral("Ghost"),
          rowOf({new GhostButton(QStringLiteral("Skip for now"), noop), ghostHover,
                 new GhostButton(QStringLiteral("Disabled"), {})}));
    auto* smallHover = new GhostButtonSmall(QStringLiteral("Change"), noop);
    auto* fixed = new GhostButtonSmall(QStringLiteral("Change"), noop);
    fixed->setFixedWidth(110);
    s.row(QStringLiteral("Ghost small"),
          rowOf({new GhostButtonSmall(QStringLiteral("Change"), noop), smallHover, fixed}));
    // Hover and press are queued on a zero-time timer, so they run during saveSheet's pump, after
    // the sheet has been shown and laid out.
    QTimer::singleShot(0, [=] {
        hover(hovered);
        press(pressed);
        hover(ghostHover);
        hover(smallHover);
    });
}

void pressable(Sheet& s) {
    auto makeChild = [] {
        return new OutlinedLabel(QStringLiteral("Open history"),
                                 theme().ui(14, {.color = theme().palette.primaryText}), 12,
                                 QSize(18, 12));
    };
    auto* hovered = new PressableScale(makeChild(), [] {});
    auto* pressed = new PressableScale(makeChild(), [] {});
    s.row(QStringLiteral("Rest / hover / press"),
          rowOf({new PressableScale(makeChild(), [] {}), hovered, pressed}));
    QTimer::singleShot(0, [=] {
        hover(hovered);
        press(pressed);
    });
}

void chips(Sheet& s) {
    auto noop = [] {};
    auto* hovered = new SelectChip(QStringLiteral("Codex"), false, noop);
    s.row(QStringLiteral("Select chips"),
          rowOf({new SelectChip(QStringLiteral("Cursor"), true, noop),
                 new SelectChip(QStringLiteral("Claude Code"), false, noop), hovered,
                 new SelectChip(QStringLiteral("Other"), false, noop)},
                8));
    // The fourth argument places an emoji icon before the chip's label.
    s.row(QStringLiteral("With icon"),
          rowOf({new SelectChip(QStringLiteral("Fix a bug"), true, noop, QStringLiteral("🐛")),
                 new SelectChip(QStringLiteral("Refactor"), false, noop, QStringLiteral("🧹"))},
                10));
    s.row(QStringLiteral("History tabs"),
          rowOf({new SelectChip(QStringLiteral("All 12"), true, noop),
                 new SelectChip(QStringLiteral("Today 3"), false, noop),
                 new SelectChip(QStringLiteral("This week 7"), false, noop),
                 new SelectChip(QStringLiteral("Favorites 2"), false, noop),
                 new SelectChip(QStringLiteral("+ custom"), false, noop)},
                8));
    s.row(QStringLiteral("Pill tags"), rowOf({new PillTag(QStringLiteral("Recommended"), true),
                                              new PillTag(QStringLiteral("Recommended"), false),
                                              new PillTag(QStringLiteral("NEW"), true)},
                                             10));
    QTimer::singleShot(0, [=] { hover(hovered); });
}

void toggles(Sheet& s) {
    auto change = [](bool) {};
    auto* disabled = new EmberToggle(true, change);
    // Disabled through setEnabled on the widget itself, not through a constructor flag.
    disabled->setEnabled(false);
    s.row(QStringLiteral("Toggle on / off / disabled"),
          rowOf({new EmberToggle(true, change), new EmberToggle(false, change), disabled}));
    const QStringList tones{QStringLiteral("technical"), QStringLiteral("explained")};
    const QStringList toneLabels{QStringLiteral("Just the facts"), QStringLiteral("Explain a bit")};
    auto pick = [](const QString&) {};
    s.row(QStringLiteral("Segmented, first"),
          new SegmentedControl(tones, toneLabels, QStringLiteral("technical"), pick));
    s.row(QStringLiteral("Segmented, second"),
          new SegmentedControl(tones, toneLabels, QStringLiteral("explained"), pick));
    s.row(QStringLiteral("Three segments"),
          new SegmentedControl(
              {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")},
              {QStringLiteral("Fast"), QStringLiteral("Balanced"), QStringLiteral("Thorough")},
              QStringLiteral("medium"), pick));
    // "unknown" matches none of the values, so the control is shown with no segment selected.
    s.row(QStringLiteral("Nothing selected"),
          new SegmentedControl(tones, toneLabels, QStringLiteral("unknown"), pick));
}

void keys(Sheet& s) {
    s.row(QStringLiteral("Keycaps medium"), new KeycapBadge(QStringLiteral("⌘⇧E")));
    s.row(QStringLiteral("Keycaps small"),
          new KeycapBadge(QStringLiteral("⌘⇧E"), KeycapSize::small));
    s.row(QStringLiteral("All modifiers"), new KeycapBadge(QStringLiteral("⌃⌥⇧⌘K")));
    s.row(QStringLiteral("Space"), new KeycapBadge(QStringLiteral("⌘⇧Space")));
    // The capture is widened to 320 px so its hint text shows in full.
    auto* focused =
        new HotkeyCapture([](const QString&) {}, QStringLiteral("Press any key combination..."));
    focused->setMinimumWidth(320);
    s.row(QStringLiteral("Capture"), focused);
    auto* binding = new HotkeyCapture(
        [](const QString&) {}, QStringLiteral("Press a key combination to bind to 'Fix a bug'"));
    s.row(QStringLiteral("Capture, template"), binding);
}

void marks(Sheet& s) {
    s.row(QStringLiteral("Logo 26 / 48 / 96"),
          rowOf({new LogoMark(26), new LogoMark(48), new LogoMark(96)}, 24));
    QList<QWidget*> rings;
    for (qreal t : {0.0, 0.25, 0.6}) {
        auto* ring = new RingMark(52);
        // Each ring is frozen at a fixed progress, so the image does not depend on timing.
        ring->setProgress(t);
        rings.append(ring);
    }
    s.row(QStringLiteral("Ring t = 0 / .25 / .6"), rowOf(rings, 24));
    auto* dropdown = new QWidget;
    auto* col = new QVBoxLayout(dropdown);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The pointer mark sits centred above a rounded panel, together forming a dropdown.
    col->addWidget(new PointerMark, 0, Qt::AlignHCenter);
    col->addWidget(new Canvas(QSize(220, 70), [](QPainter& p, const QRectF& r) {
        const Palette& pal = theme().palette;
        p.setPen(Qt::NoPen);
        p.setBrush(pal.panel);
        p.drawRoundedRect(r, 12, 12);
        p.setFont(theme().ui(13).font());
        p.setPen(pal.primaryText);
        p.drawText(r.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("👋  Welcome to Vellaro!"));
    }));
    s.row(QStringLiteral("Pointer mark"), dropdown);
}

void iridescent(Sheet& s) {
    const TextStyle heading = theme().display(34, QFont::Bold);
    for (qreal t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const QString text = QStringLiteral("Make every prompt count");
        // The canvas is 4 px wider than the text's advance at the heading font, and 48 px high.
        const QSize size(QFontMetrics(heading.font()).horizontalAdvance(text) + 4, 48);
        s.row(QStringLiteral("Phase %1").arg(t),
              new Canvas(size, [=](QPainter& p, const QRectF& r) {
                  // paintText is called directly with a fixed phase, so each row shows one still
                  // frame of the sweep.
                  IridescentText::paintText(p, r, text, heading, t);
              }));
    }
}

void typography(Sheet& s) {
    auto sample = [](const TextStyle& style, const QString& text) {
        auto* label = new QLabel(text);
        label->setFont(style.font());
        label->setStyleSheet(Sheet::colour(style.color));
        return label;
    };
    const AppTheme& t = theme();
    s.row(QStringLiteral("display 28"), sample(t.display(28, QFont::DemiBold), "Hi, Alex"));
    s.row(QStringLiteral("ui 15 semibold"),
          sample(t.ui(15, {.weight = QFont::DemiBold}), QStringLiteral("Recent analyses")));
    s.row(QStringLiteral("ui 13 secondary"),
          sample(t.ui(13, {.color = t.palette.secondaryText}),
                 QStringLiteral("Descriptions and secondary labels")));
    s.row(QStringLiteral("ui 12 muted"),
          sample(t.ui(12, {.color = t.palette.muted}), QStringLiteral("2 hours ago · main")));
    s.row(QStringLiteral("mono 13"),
          sample(t.mono(13), QStringLiteral("src/services/PromptBuilder.cpp:42")));
    s.row(QStringLiteral("section label"), sample(t.sectionLabel(), QStringLiteral("TEMPLATES")));
    QList<QWidget*> swatches;
    const Palette& pal = t.palette;
    for (const QColor& c : {pal.accent, pal.deepAccent, pal.deepAccentDark, pal.warning, pal.danger,
                            pal.success, pal.violet, pal.panel, pal.field}) {
        swatches.append(new Canvas(QSize(30, 30), [c](QPainter& p, const QRectF& r) {
            p.setPen(QPen(theme().palette.hairline, 1));
            p.setBrush(c);
            // Inset by half a pixel so the 1 px hairline falls on pixel centres and stays sharp.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }));
    }
    s.row(QStringLiteral("palette"), rowOf(swatches, 8));
}

void decorations(Sheet& s) {
    s.row(QStringLiteral("card"), decorationSample(theme().card(), QSize(320, 120), "card"));
    // The glass panel is given 20, and the card in the staggered rows is given 10.
    s.row(QStringLiteral("glass panel"),
          decorationSample(theme().glassPanel(20), QSize(320, 140), "glassPanel"));
    s.row(QStringLiteral("island panel"),
          decorationSample(theme().islandPanel(), QSize(320, 140), "islandPanel"));
}

void staggered(Sheet& s) {
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    for (int i = 0; i < 6; ++i) {
        auto* rowBox = new Canvas(QSize(360, 44), [i](QPainter& p, const QRectF& r) {
            theme().card(10).paint(p, r);
            p.setFont(theme().ui(13).font());
            p.setPen(theme().palette.primaryText);
            p.drawText(r.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Recent analysis %1").arg(i + 1));
        });
        // Each row's index i is passed to StaggeredEntry.
        col->addWidget(new StaggeredEntry(rowBox, i));
    }
    // This sheet is grabbed 150 ms after showing, with motion allowed, so the rows are captured
    // partway through entering.
    s.row(QStringLiteral("Entering (t = 150 ms)"), list);
}

bool saveSheet(const QString& dir, const QString& name, const QString& title, const Builder& build,
               int settleMs = 30) {
    // Build, size to fit, show, then pump settleMs so queued hover and press events and first
    // paints happen before the grab.
    Sheet sheet(title);
    build(sheet);
    sheet.resize(sheet.sizeHint());
    sheet.show();
    pump(settleMs);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    const bool ok = sheet.grab().save(path);
    // The outcome and path are printed either way, and a failed save is returned as false.
    qInfo().noquote() << (ok ? "wrote" : "FAILED") << path;
    return ok;
}

// A tooltip is its own top-level window, so grabbing the sheet would miss it. The tooltip window
// is found among top-level widgets and drawn onto a padded background.
bool saveTooltip(const QString& dir) {
    Sheet sheet(QStringLiteral("Tooltip"));
    auto* anchor = new GhostButtonSmall(QStringLiteral("Attach"), [] {});
    sheet.row(QStringLiteral("Anchor"), anchor);
    sheet.resize(sheet.sizeHint());
    sheet.show();
    pump(20);
    QToolTip::showText(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)),
                       QStringLiteral("Attach files (up to 30)"), anchor);
    // Showing the tooltip is given 50 ms to take effect before its window is looked for.
    pump(50);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) {
            const QString path = QDir(dir).filePath(QStringLiteral("tooltip.png"));
            // 20 px of theme background surround the tooltip on every side, hence 40 px added to
            // each dimension.
            QPixmap canvas(w->size() + QSize(40, 40));
            canvas.fill(theme().palette.background);
            QPainter p(&canvas);
            p.drawPixmap(20, 20, w->grab());
            p.end();
            const bool ok = canvas.save(path);
            qInfo().noquote() << (ok ? "wrote" : "FAILED") << path;
            return ok;
        }
    }
    // Returns false when no visible tooltip window turns up.
    qInfo() << "FAILED tooltip: no tooltip window appeared";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller has chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The theme is applied before any sheet is built, so the controls pick it up.
    theme().apply(app);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral(VELLARO_BUILD_DIR "/screenshots/controls");
    // A directory that cannot be made shows up later as FAILED saves and a non-zero exit.
    QDir().mkpath(dir);

    // Final states at once, so hover and press show without waiting for their easing.
    MotionPreference::force(true);
    // &= has no short-circuit, so every sheet is still attempted after a failure, and the exit
    // code is 1 if any of them failed.
    bool ok = true;
    ok &= saveSheet(dir, "buttons", "Buttons", buttons);
    ok &= saveSheet(dir, "pressable", "PressableScale", pressable);
    ok &= saveSheet(dir, "chips", "Chips and tags", chips);
    ok &= saveSheet(dir, "toggles", "Toggle and segmented control", toggles);
    ok &= saveSheet(dir, "keys", "Keycaps and hotkey capture", keys);
    ok &= saveSheet(dir, "marks", "Marks", marks);
    ok &= saveSheet(dir, "iridescent", "IridescentText", iridescent);
    ok &= saveSheet(dir, "typography", "Typography and palette", typography);
    ok &= saveSheet(dir, "decorations", "Decorations", decorations);
    ok &= saveTooltip(dir);
    // Motion is allowed again only for the staggered sheet, whose rows must be captured mid-entry.
    MotionPreference::force(false);
    ok &= saveSheet(dir, "staggered", "Staggered entry", staggered, 150);
    return ok ? 0 : 1;
}
