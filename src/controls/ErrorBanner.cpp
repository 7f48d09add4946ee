/*
 * Shows a dismissable banner: an error icon at the left and a PaintedText to its right, on a
 * rounded panel tinted with the danger colour. The text child ignores the mouse, so every click
 * reaches the banner and runs its dismiss action. The message also serves as the banner's
 * accessible name.
 */
#include "controls/ErrorBanner.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kIcon = 18;
constexpr int kGap = 10;
} // namespace

ErrorBanner::ErrorBanner(QString message, Action onDismiss, QWidget* parent)
    : ClickableControl(parent) {
    const AppTheme& theme = AppTheme::dark();
    m_text = new PaintedText(
        std::move(message),
        theme.ui(13, {.color = theme.palette.primaryText, .height = 1.35, .weight = QFont::Medium}),
        3, this);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAction(std::move(onDismiss));
    setAccessibleName(m_text->text());
}

void ErrorBanner::setMessage(const QString& message) {
    m_text->setText(message);
    setAccessibleName(message);
    // updateGeometry makes the layout ask sizeHint again, since the new text may need a different
    // height.
    updateGeometry();
}

QString ErrorBanner::message() const {
    return m_text->text();
}

QSize ErrorBanner::sizeHint() const {
    // The chrome is 2×14 + 18 + 10 = 56 pixels, so the text wraps at no more than 420 − 56 = 364
    // pixels.
    const int chrome = 2 * kPadX + kIcon + kGap;
    const int textWidth = qMin(m_text->sizeHint().width(), kMaxWidth - chrome);
    const int textHeight = m_text->heightForWidth(textWidth);
    return QSize(textWidth + chrome, qMax(textHeight, kIcon) + 2 * kPadY);
}

void ErrorBanner::resizeEvent(QResizeEvent*) {
    const int x = kPadX + kIcon + kGap;
    const int w = width() - x - kPadX;
    // The text is centred vertically in whatever height the layout gives the banner.
    const int h = m_text->heightForWidth(w);
    m_text->setGeometry(x, (height() - h) / 2, w, h);
}

void ErrorBanner::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    shrinkWhilePressed(p, box.center(), 0.02);
    // Hover deepens the tint from 22% to 28% of the danger colour.
    const QColor base = Palette::mix(c.panel, c.danger, 0.22 + 0.06 * hoverAmount());
    controlPaint::roundedBox(p, box, 14, base, Palette::withOpacity(c.danger, 0.55));
    overlayIcon::paint(p, QRectF(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon), OverlayIcon::error,
                       c.danger);
}
