/*
 * Paints three rounded cards side by side, each with an accent icon and a short wrapped caption,
 * and a small muted arrow in each gap between neighbouring cards. The widget keeps no state, so
 * every paint works out the layout again from the current size.
 */
#include "features/main/FlowStepCards.h"

#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QPainter>

FlowStepCards::FlowStepCards(QWidget* parent)
    : QWidget(parent) {
    setMinimumSize(300, 110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FlowStepCards::sizeHint() const {
    return QSize(400, 110);
}

void FlowStepCards::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    struct Card {
        OverlayIcon icon;
        const char* text;
    };
    const Card cards[] = {{OverlayIcon::command, "Press hotkey"},
                          {OverlayIcon::focusFrame, "Point at issue"},
                          {OverlayIcon::checkCircle, "Get exact prompt"}};
    constexpr qreal kArrow = 24;
    // Two 24-pixel gaps hold the arrows and the rest is split three ways. At the 400-pixel hint,
    // each card is (400 − 48) / 3 ≈ 117.3 pixels wide.
    const qreal cardWidth = (width() - 2 * kArrow) / 3;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle text = theme.ui(12, {.color = pal.secondaryText});
    for (int i = 0; i < 3; ++i) {
        const QRectF box(i * (cardWidth + kArrow), 0, cardWidth, height());
        theme.card(12).paint(p, box.adjusted(0.5, 0.5, -0.5, -0.5));
        overlayIcon::paint(p, QRectF(box.center().x() - 10, box.top() + 26, 20, 20), cards[i].icon,
                           pal.accent);
        p.setFont(text.font());
        p.setPen(text.color);
        p.drawText(QRectF(box.left() + 6, box.top() + 56, box.width() - 12, 36),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromUtf8(cards[i].text));
        // Only the first two cards get an arrow, centred in the gap to their right: a 12-pixel
        // shaft with two short barbs meeting at its right end.
        if (i < 2) {
            const qreal x = box.right() + kArrow / 2;
            const qreal y = box.center().y();
            p.setPen(QPen(pal.muted, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(x - 6, y), QPointF(x + 6, y));
            p.drawLine(QPointF(x + 2, y - 4), QPointF(x + 6, y));
            p.drawLine(QPointF(x + 2, y + 4), QPointF(x + 6, y));
        }
    }
}
