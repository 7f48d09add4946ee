/*
 * Shows a pill-shaped notice with a lock icon and a sentence counting redacted secrets. The
 * sentence lives in a child PaintedText that resizeEvent places to the right of the icon, while
 * the pill, its shadow and the icon are painted directly. setCount rewrites the sentence and calls
 * updateGeometry, because sizeHint follows the text's width.
 */
#include "features/overlay/RedactionNotice.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
// sizeHint, resizeEvent and paintEvent all share these constants. A radius of kHeight / 2 gives
// fully round ends.
constexpr int kPadX = 14;
constexpr int kHeight = 32;
constexpr int kIcon = 14;
constexpr int kGap = 8;
} // namespace

RedactionNotice::RedactionNotice(int count, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = AppTheme::dark();
    setAttribute(Qt::WA_TranslucentBackground);
    m_text = new PaintedText(
        textFor(count), theme.ui(12, {.color = theme.palette.primaryText, .weight = QFont::Medium}),
        1, this);
}

// Only a count of exactly 1 takes the singular. A count of 0 reads "Redacted 0 potential secrets",
// and a count of 3 reads "Redacted 3 potential secrets".
QString RedactionNotice::textFor(int count) {
    return QStringLiteral("Redacted ") + QString::number(count) + QStringLiteral(" potential ") +
           (count == 1 ? QStringLiteral("secret") : QStringLiteral("secrets")) +
           QStringLiteral(" — your keys are safe.");
}

void RedactionNotice::setCount(int count) {
    m_text->setText(textFor(count));
    updateGeometry();
}

QString RedactionNotice::text() const {
    return m_text->text();
}

// For 200px of text the width is 200 + 28 + 14 + 8 = 250, and the height stays fixed at 32.
QSize RedactionNotice::sizeHint() const {
    return QSize(m_text->sizeHint().width() + 2 * kPadX + kIcon + kGap, kHeight);
}

void RedactionNotice::resizeEvent(QResizeEvent*) {
    // The text starts after the padding, icon and gap (36px), keeps the right padding free, and is
    // centred vertically.
    const int x = kPadX + kIcon + kGap;
    const int h = m_text->minimumSizeHint().height();
    m_text->setGeometry(x, (height() - h) / 2, width() - x - kPadX, h);
}

void RedactionNotice::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxShadow{Palette::withOpacity(c.shadow, 0.35), QPointF(0, 4), 14, -2}.paint(p, rect(),
                                                                                 kHeight / 2);
    controlPaint::roundedBox(p, rect(), kHeight / 2.0, Palette::mix(c.panel, c.success, 0.12),
                             Palette::withOpacity(c.success, 0.45));
    overlayIcon::paint(p, QRectF(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon), OverlayIcon::lock,
                       c.success);
}
