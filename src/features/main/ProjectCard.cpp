/*
 * Paints a fixed-size clickable card for one project: a rounded box, a folder icon, the project's
 * display name and a detail line, both cut to fit. Selection is held twice, as the `m_selected`
 * flag and as the animated `m_highlight` value from 0 to 1. paintEvent blends the fill and border
 * colours by that value, so setSelected only has to set the flag and start the animation. Hover
 * and press feedback come from ClickableControl through hoverAmount and shrinkWhilePressed.
 */
#include "features/main/ProjectCard.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
// Pixel sizes for the left padding, the icon's side and the gap between icon and text. The text
// column starts at kPad + kIcon + kGap = 34.
constexpr int kPad = 10;
constexpr int kIcon = 16;
constexpr int kGap = 8;
} // namespace

ProjectCard::ProjectCard(ProjectContext project, QString detail, bool selected, Action onSelect,
                         QWidget* parent)
    : ClickableControl(parent)
    , m_project(std::move(project))
    , m_detail(std::move(detail))
    , m_selected(selected)
    , m_highlight(new AnimatedValue(this, 160, QEasingCurve::OutCubic, selected ? 1 : 0)) {
    setAction(std::move(onSelect));
    setFixedSize(kWidth, kHeight);
    setToolTip(m_project.projectPath());
    setAccessibleName(m_project.displayName());
}

// Sets the flag at once, but the painted highlight eases toward its new end. isSelected() can
// therefore be true while the card still looks partly unselected.
void ProjectCard::setSelected(bool selected) {
    m_selected = selected;
    m_highlight->animateTo(selected ? 1 : 0);
}

void ProjectCard::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shrinkWhilePressed(p, box.center(), 0.02);
    // The highlight is 0 when unselected and 1 when selected, with values in between during the
    // animation. Example: with no hover, the fill starts from the panel colour at opacity 0.64
    // (0.58 at full hover), and at h = 1 it is the accent colour at 0.11.
    const qreal h = m_highlight->value();
    const QColor fill = Palette::mix(Palette::withOpacity(pal.panel, 0.64 - 0.06 * hoverAmount()),
                                     Palette::withOpacity(pal.accent, 0.11), h);
    const QColor border = Palette::mix(pal.hairline, Palette::withOpacity(pal.accent, 0.46), h);
    controlPaint::roundedBox(p, box, 10, fill, border);
    // The icon switches colour at the animation's midpoint instead of blending.
    overlayIcon::paint(p, QRectF(kPad, (height() - kIcon) / 2.0, kIcon, kIcon), OverlayIcon::folder,
                       h > 0.5 ? pal.accent : pal.secondaryText);
    // The card's width is fixed to kWidth 150, so w = 150 - 34 - 10 = 106 px for both lines.
    const qreal x = kPad + kIcon + kGap;
    const qreal w = width() - x - kPad;
    const TextStyle name = t.ui(11.5, {.height = 1.3, .weight = QFont::Bold});
    const TextStyle detail = t.ui(10.5, {.color = pal.muted, .height = 1.3});
    // The name fills rows 7–23 and the detail fills rows 24–39 of the 46 px card. Each is elided
    // to w so it never runs past the right padding.
    controlPaint::drawText(p, QRectF(x, 7, w, 16), Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(name, m_project.displayName(), w), name);
    controlPaint::drawText(p, QRectF(x, 24, w, 15), Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(detail, m_detail, w), detail);
}
