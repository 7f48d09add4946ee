/*
 * Shows a count in an accent-tinted capsule 22 pixels high. setCount stores the number and refixes
 * the width from sizeHint, which measures the digits in the same style paintEvent draws them in,
 * so the text always fits.
 */
#include "features/overlay/FileCountChip.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
TextStyle chipStyle() {
    return AppTheme::dark().ui(
        12, {.color = AppTheme::dark().palette.accent, .height = 1.0, .weight = QFont::DemiBold});
}
} // namespace

FileCountChip::FileCountChip(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(22);
}

void FileCountChip::setCount(int count) {
    m_count = count;
    updateGeometry();
    setFixedWidth(sizeHint().width());
    update();
}

QSize FileCountChip::sizeHint() const {
    const int text = qCeil(controlPaint::textWidth(chipStyle(), QString::number(m_count)));
    // The width is text plus 14 but never below 22, so a count narrow enough stays a 22 by 22
    // circle and longer numbers stretch into a capsule.
    return QSize(qMax(22, text + 14), 22);
}

void FileCountChip::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    // A radius of half the height rounds both ends fully.
    controlPaint::roundedBox(p, rect(), height() / 2.0, Palette::withOpacity(c.accent, 0.14),
                             Palette::withOpacity(c.accent, 0.4));
    controlPaint::drawText(p, rect(), Qt::AlignCenter, QString::number(m_count), chipStyle());
}
