/*
 * Draws an outlined rounded button whose border and faint fill brighten with hover. The icon and
 * label are centred together as one group. The button stretches across its row but keeps a fixed
 * 42-pixel height.
 */
#include "features/main/SocialButton.h"

#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int kHeight = 42;
constexpr int kIconSize = 18;
} // namespace

SocialButton::SocialButton(OverlayIcon icon, QString label, Action action, QWidget* parent)
    : ClickableControl(parent)
    , m_icon(icon)
    , m_label(std::move(label)) {
    setAction(std::move(action));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SocialButton::sizeHint() const {
    const QFontMetricsF fm(AppTheme::dark().ui(14).font());
    // The hint is the label's advance plus 18 for the icon plus 48, which leaves 38 pixels of
    // padding once the 10-pixel gap is taken out.
    return QSize(int(fm.horizontalAdvance(m_label)) + kIconSize + 48, kHeight);
}

void SocialButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(
        Palette::mix(pal.hairline, Palette::withOpacity(pal.primaryText, 0.35), hoverAmount()), 1));
    p.setBrush(Palette::withOpacity(pal.primaryText, 0.03 + 0.04 * hoverAmount()));
    p.drawRoundedRect(box, 10, 10);

    const TextStyle style = theme.ui(14, {.color = pal.primaryText, .weight = QFont::Medium});
    const QFontMetricsF fm(style.font());
    const qreal textWidth = fm.horizontalAdvance(m_label);
    // The group is icon, 10-pixel gap, then label. For example, a 100-pixel label in a 300-pixel
    // button gives a total of 128 and a left edge of 86.
    const qreal total = kIconSize + 10 + textWidth;
    const qreal left = (width() - total) / 2;
    overlayIcon::paint(p, QRectF(left, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_icon,
                       pal.primaryText);
    p.setFont(style.font());
    p.setPen(style.color);
    // Two extra pixels give the text rectangle slack over its measured advance.
    p.drawText(QRectF(left + kIconSize + 10, 0, textWidth + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}
