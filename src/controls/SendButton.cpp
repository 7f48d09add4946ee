/*
 * Paints a fixed 40 px round button in one of two states set by setHasText: an accent gradient
 * disc with an arrow, or a near-opaque light disc with a microphone. Hover and press amounts from
 * ClickableControl brighten and shrink it.
 */
#include "controls/SendButton.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "theme/AppTheme.h"

#include <QLinearGradient>
#include <QPainter>

SendButton::SendButton(Action onSend, QWidget* parent)
    : ClickableControl(parent) {
    setFixedSize(kSize, kSize);
    setToolTip(QStringLiteral("Send prompt"));
    setAccessibleName(QStringLiteral("Send prompt"));
    setAction(std::move(onSend));
}

void SendButton::setHasText(bool hasText) {
    if (hasText == m_hasText)
        return;
    m_hasText = hasText;
    update();
}

void SendButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& c = theme.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Pressing shrinks the button by up to 5 % about its centre.
    shrinkWhilePressed(p, box.center(), 0.05);
    p.setPen(Qt::NoPen);
    if (m_hasText) {
        // The diagonal from the top-left to the bottom-right corner keeps the accent stops running
        // corner to corner.
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setStops(theme.accentGradient());
        p.setBrush(fill);
        p.drawEllipse(box);
        // A light wash over the gradient, up to 10 % at full hover.
        if (hoverAmount() > 0) {
            p.setBrush(Palette::withOpacity(c.light, 0.10 * hoverAmount()));
            p.drawEllipse(box);
        }
        // A 10 px inset leaves a 20 px arrow; the microphone's 11 px inset gives 18 px.
        overlayIcon::paint(p, box.adjusted(10, 10, -10, -10), OverlayIcon::arrowUp, c.ink);
    } else {
        // Opacity rises from 0.85 to 0.95 with hover.
        p.setBrush(Palette::withOpacity(c.primaryText, 0.85 + 0.1 * hoverAmount()));
        p.drawEllipse(box);
        overlayIcon::paint(p, box.adjusted(11, 11, -11, -11), OverlayIcon::microphone, c.ink);
    }
}
