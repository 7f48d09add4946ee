/*
 * Draws one clickable row for a detected project: a box, a check square, the name, an optional
 * stack badge, and a "source · path" line below. The badge is a PillTag child widget, not painted.
 * resizeEvent places it from nameBox, and paintEvent draws the name in the same box, so badge and
 * name stay side by side. Selection is a plain flag that picks the colours and the check mark, and
 * the row repaints only when the flag changes.
 */
#include "features/main/ProjectLinkRow.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PillTag.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr qreal kRadius = 12;
constexpr int kPadX = 16;
constexpr int kCheck = 20;
constexpr int kGap = 14;
constexpr int kBadgeGap = 10;

// Both styles are built fresh from the dark theme on each call. Measuring in nameBox and drawing
// in paintEvent use the same style, so the measured width matches what is drawn.
TextStyle nameStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(14, {.color = t.palette.primaryText, .weight = QFont::DemiBold});
}

TextStyle detailStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(12, {.color = t.palette.muted});
}
} // namespace

ProjectLinkRow::ProjectLinkRow(DetectedProject project, bool selected, Action onToggle,
                               QWidget* parent)
    : ClickableControl(parent)
    , m_project(std::move(project))
    , m_selected(selected) {
    setAction(std::move(onToggle));
    setAccessibleName(m_project.name());
    setAccessibleDescription(m_project.source() + QStringLiteral(" · ") + m_project.path());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A project whose stack is "Unknown" gets no badge. `m_badge` stays null and the name may use
    // the badge's room.
    if (m_project.stack() != QLatin1String("Unknown")) {
        m_badge = new PillTag(m_project.stack(), false, this);
        // Lets clicks on the badge fall through to the row, so they still toggle it.
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Skipping an unchanged value avoids a needless repaint, since refresh on the linking screen calls
// this for every row.
void ProjectLinkRow::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ProjectLinkRow::sizeHint() const {
    return QSize(480, kHeight);
}

// The box is as wide as the name's text plus one pixel, capped by the free room, so the badge can
// sit right after a short name. Example: at width 480 with a 70 px badge, x = 16 + 20 + 14 = 50,
// and the badge takes 80 px. Room is 480 - 50 - 16 - 80 = 334, so a 120 px name gets a 121 px box.
// A very narrow row clamps the width to 0 instead of going negative.
QRectF ProjectLinkRow::nameBox() const {
    const qreal x = kPadX + kCheck + kGap;
    const qreal badge = m_badge ? m_badge->sizeHint().width() + kBadgeGap : 0;
    const qreal room = width() - x - kPadX - badge;
    const qreal w = qMin(room, controlPaint::textWidth(nameStyle(), m_project.name()) + 1);
    return QRectF(x, 11, qMax<qreal>(0, w), controlPaint::lineHeight(nameStyle()));
}

// The detail line sits 11 px above the bottom and spans the full text width, because the badge
// only shares the name's line.
QRectF ProjectLinkRow::detailBox() const {
    const qreal x = kPadX + kCheck + kGap;
    return QRectF(x, height() - 11 - controlPaint::lineHeight(detailStyle()), width() - x - kPadX,
                  controlPaint::lineHeight(detailStyle()));
}

QString ProjectLinkRow::detailLine() const {
    return controlPaint::elided(detailStyle(),
                                m_project.source() + QStringLiteral(" · ") + m_project.path(),
                                detailBox().width());
}

void ProjectLinkRow::resizeEvent(QResizeEvent*) {
    if (!m_badge)
        return;
    const QRectF name = nameBox();
    const QSize hint = m_badge->sizeHint();
    // Puts the badge kBadgeGap to the right of the name box, centred on the name's line. This runs
    // only on resize, because the name box depends only on the width and the fixed project.
    m_badge->setGeometry(qRound(name.right() + kBadgeGap),
                         qRound(name.center().y() - hint.height() / 2.0), hint.width(),
                         hint.height());
}

void ProjectLinkRow::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shrinkWhilePressed(p, box.center(), 0.01);
    const qreal hover = hoverAmount();
    // Hover adds up to 0.04 opacity to the selected accent fill and 0.03 to the unselected fill.
    const QColor fill = m_selected ? Palette::withOpacity(pal.accent, 0.12 + 0.04 * hover)
                                   : Palette::withOpacity(pal.primaryText, 0.04 + 0.03 * hover);
    const QColor border = m_selected ? Palette::withOpacity(pal.accent, 0.55) : pal.hairline;
    controlPaint::roundedBox(p, box, kRadius, fill, border);

    // The check square is centred vertically. In a 64 px row its top is at (64 - 20) / 2 = 22.
    const QRectF check(kPadX, (height() - kCheck) / 2.0, kCheck, kCheck);
    if (m_selected) {
        controlPaint::roundedBox(p, check, 6, pal.accent, pal.accent);
        // The check mark is inset 3 px on every side, so it is drawn 14 px square inside the
        // filled box.
        overlayIcon::paint(p, check.adjusted(3, 3, -3, -3), OverlayIcon::check, pal.ink);
    } else {
        controlPaint::roundedBox(p, check, 6, Qt::transparent,
                                 Palette::withOpacity(pal.primaryText, 0.35));
    }

    const QRectF name = nameBox();
    controlPaint::drawText(p, name, Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(nameStyle(), m_project.name(), name.width()),
                           nameStyle());
    controlPaint::drawText(p, detailBox(), Qt::AlignLeft | Qt::AlignVCenter, detailLine(),
                           detailStyle());
}
