/*
 * Draws kCount pills left to right, with the current one wider. Earlier steps are filled with a
 * faded accent, the current step with the full accent, and later steps are outlined only. The size
 * is fixed once at construction; setCurrent only repaints.
 */
#include "features/main/DotPagination.h"

#include "theme/AppTheme.h"

#include <QPainter>

DotPagination::DotPagination(int current, QWidget* parent)
    : QWidget(parent)
    , m_current(current) {
    setFixedSize(sizeHint());
}

void DotPagination::setCurrent(int current) {
    m_current = current;
    update();
}

QSize DotPagination::sizeHint() const {
    // The width is one wide pill plus two narrow ones with their gaps: 22 + 2*(8+6) = 50 px wide,
    // 8 px high.
    return QSize(kCurrentWidth + (kCount - 1) * (kDot + kGap), kDot);
}

QRectF DotPagination::pillRect(int index) const {
    qreal x = 0;
    // x is the sum of the widths and gaps before the index. With current 1 and index 2: 8+6 + 22+6
    // = 42.
    for (int i = 0; i < index; ++i)
        x += (i == m_current ? kCurrentWidth : kDot) + kGap;
    return QRectF(x, 0, index == m_current ? kCurrentWidth : kDot, kDot);
}

void DotPagination::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kCount; ++i) {
        const QRectF pill = pillRect(i);
        if (i < m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::withOpacity(pal.accent, 0.55));
        } else if (i == m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(pal.accent);
        } else {
            p.setPen(QPen(Palette::withOpacity(pal.muted, 0.6), 1));
            p.setBrush(Qt::NoBrush);
        }
        // Only outlined pills are inset by half a pixel, so their 1 px pen lands on whole pixels.
        const QRectF box = i > m_current ? pill.adjusted(0.5, 0.5, -0.5, -0.5) : pill;
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
}
