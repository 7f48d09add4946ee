/*
 * Lays out the consent card by hand: an accent icon at the top left, the question wrapping to its
 * right, and a row below with "Not now" just left of a right-aligned "Allow". sizeHint and
 * resizeEvent share the same constants, so the hinted height fits the children as placed at
 * kWidth. The callbacks go straight to the buttons, and the widget keeps no record of the choice.
 */
#include "features/overlay/ScreenConsentPrompt.h"

#include "controls/ControlPaint.h"
#include "controls/GhostButtonSmall.h"
#include "controls/GradientButton.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kPad = 16;
constexpr int kIcon = 18;
constexpr int kGap = 10;
constexpr int kButtonHeight = 34;
constexpr int kRowGap = 12;
} // namespace

// The same text also serves as the accessible name, so assistive tools read the whole question.
const QString ScreenConsentPrompt::kQuestion =
    QStringLiteral("Send a picture of your screen with your request? Gemini sees what you see. "
                   "Secrets on screen cannot be redacted.");

ScreenConsentPrompt::ScreenConsentPrompt(std::function<void()> onAllow,
                                         std::function<void()> onDecline, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = AppTheme::dark();
    m_text = new PaintedText(
        kQuestion,
        theme.ui(13, {.color = theme.palette.primaryText, .height = 1.4, .weight = QFont::Medium}),
        4, this);
    // The text ignores the mouse, so clicks over it reach the card.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_allow = new GradientButton(QStringLiteral("Allow"), std::move(onAllow), {}, true,
                                 kButtonHeight, this);
    m_decline = new GhostButtonSmall(QStringLiteral("Not now"), std::move(onDecline), this);
    setAccessibleName(kQuestion);
}

QString ScreenConsentPrompt::question() const {
    return m_text->text();
}

QSize ScreenConsentPrompt::sizeHint() const {
    // At kWidth the text gets 460 - 32 - 18 - 10 = 400px. The height is 16, plus the text height
    // at 400px, plus 12, plus the taller button, plus 16.
    const int textWidth = kWidth - 2 * kPad - kIcon - kGap;
    const int buttons = qMax(m_allow->sizeHint().height(), m_decline->sizeHint().height());
    return QSize(kWidth, kPad + m_text->heightForWidth(textWidth) + kRowGap + buttons + kPad);
}

void ScreenConsentPrompt::resizeEvent(QResizeEvent*) {
    const int x = kPad + kIcon + kGap;
    // This uses the actual width, so a card wider than the hint wraps the text into fewer lines.
    const int w = width() - x - kPad;
    const int h = m_text->heightForWidth(w);
    m_text->setGeometry(x, kPad, w, h);
    const QSize allow = m_allow->sizeHint();
    const QSize decline = m_decline->sizeHint();
    const int row = kPad + h + kRowGap;
    const int rowHeight = qMax(allow.height(), decline.height());
    // Allow is at least 110px wide and its right edge sits kPad from the card's edge.
    const int allowWidth = qMax(allow.width(), 110);
    m_allow->setGeometry(width() - kPad - allowWidth, row + (rowHeight - allow.height()) / 2,
                         allowWidth, allow.height());
    // Not now sits kGap to the left of Allow, and each button is centred vertically within a row
    // as tall as the taller button.
    m_decline->setGeometry(m_allow->x() - kGap - decline.width(),
                           row + (rowHeight - decline.height()) / 2, decline.width(),
                           decline.height());
}

void ScreenConsentPrompt::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1px border crisp and inside the widget.
    controlPaint::roundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, c.panel,
                             Palette::withOpacity(c.accent, 0.55));
    overlayIcon::paint(p, QRectF(kPad, kPad + 1, kIcon, kIcon), OverlayIcon::radar, c.accent);
}
