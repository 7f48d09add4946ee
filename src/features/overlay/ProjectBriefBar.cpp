/*
 * Paints a fixed-height rounded strip: a tree icon, an accent "Project map" label, then the brief
 * in secondary text, flattened to one line and elided to the room left after the label. briefBox
 * is the single place that works out where the brief starts. Both paintEvent and shownBrief use
 * it, so the painted text and the reported text agree.
 */
#include "features/overlay/ProjectBriefBar.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kHeight = 26;
constexpr int kPadX = 10;
constexpr int kIcon = 13;

// A function-local static builds the label once; its measured width also decides where the brief
// begins.
const QString& label() {
    static const QString text = QStringLiteral("Project map");
    return text;
}

TextStyle labelStyle() {
    return AppTheme::dark().ui(
        11.5, {.color = AppTheme::dark().palette.accent, .height = 1.0, .weight = QFont::DemiBold});
}

TextStyle briefStyle() {
    return AppTheme::dark().ui(11.5,
                               {.color = AppTheme::dark().palette.secondaryText, .height = 1.0});
}
} // namespace

ProjectBriefBar::ProjectBriefBar(QString brief, QWidget* parent)
    : QWidget(parent)
    , m_brief(std::move(brief)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    setToolTip(QStringLiteral("Rebuilt locally from the selected folder"));
}

void ProjectBriefBar::setBrief(const QString& brief) {
    // An unchanged brief skips the repaint.
    if (brief == m_brief)
        return;
    m_brief = brief;
    update();
}

QRectF ProjectBriefBar::briefBox() const {
    // The brief starts after the left pad, the icon, a 7-pixel gap, the label's width and 10 more
    // pixels; e.g. a 60-pixel label puts it at 10+13+7+60+10 = 100.
    const qreal x = kPadX + kIcon + 7 + controlPaint::textWidth(labelStyle(), label()) + 10;
    // Clamped at zero, so a bar narrower than the label gives an empty box rather than a negative
    // width.
    return QRectF(x, 0, qMax(0.0, width() - x - kPadX), kHeight);
}

QString ProjectBriefBar::shownBrief() const {
    QString oneLine = m_brief;
    // Line breaks become spaces, so a multi-line brief elides as one line.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return controlPaint::elided(briefStyle(), oneLine, briefBox().width());
}

void ProjectBriefBar::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    controlPaint::roundedBox(p, rect(), 9, Palette::withOpacity(c.primaryText, 0.04), c.hairline);
    overlayIcon::paint(p, QRectF(kPadX, (kHeight - kIcon) / 2.0, kIcon, kIcon), OverlayIcon::tree,
                       c.accent);
    const qreal x = kPadX + kIcon + 7;
    controlPaint::drawText(p, QRectF(x, 0, width() - x, kHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           label(), labelStyle());
    controlPaint::drawText(p, briefBox(), Qt::AlignLeft | Qt::AlignVCenter, shownBrief(),
                           briefStyle());
}
