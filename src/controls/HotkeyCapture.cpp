/*
 * Provides a focusable field that turns the next non-repeating key press into a combination string
 * and hands it to the capture callback. event() claims every non-modifier key ahead of window
 * shortcuts and routes Tab and Backtab to keyPressEvent. keyPressEvent builds the text through
 * hotkeyCombo and ignores modifiers pressed alone. The field takes the focus on its first show and
 * again on the next pass of the event loop, and it paints a field box, a small keyboard drawing
 * and the elided hint.
 */
#include "controls/HotkeyCapture.h"

#include "controls/ControlPaint.h"
#include "platform/HotkeyCombo.h"
#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr qreal kRadius = 10;
constexpr qreal kIconWidth = 18;
constexpr qreal kIconGap = 10;

TextStyle hintStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(13, {.color = t.palette.secondaryText});
}

// A small keyboard: an outlined body, two rows of keys and a space bar.
void paintKeyboardIcon(QPainter& p, const QRectF& box, const QColor& color) {
    // The body is 12 pixels tall and centred vertically in the icon box.
    const QRectF body(box.left(), box.center().y() - 6, box.width(), 12);
    p.setPen(QPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    // The outline is inset by half the 1.3-pixel pen width so the stroke stays inside the body.
    p.drawRoundedRect(body.adjusted(0.65, 0.65, -0.65, -0.65), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal key = 1.8;
    // Five key columns span the body less 3 pixels on each side; for the 18-pixel icon the step is
    // (18 − 6) / 4 = 3.
    const qreal step = (body.width() - 6) / 4;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i)
            p.drawRect(
                QRectF(body.left() + 3 + i * step - key / 2, body.top() + 3 + row * 2.6, key, key));
    p.drawRoundedRect(QRectF(body.left() + 5, body.bottom() - 3.6, body.width() - 10, 1.6), 0.8,
                      0.8);
}
} // namespace

HotkeyCapture::HotkeyCapture(CapturedAction captured, QString hint, QWidget* parent)
    : QWidget(parent)
    , m_captured(std::move(captured))
    , m_hint(std::move(hint)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_hint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool HotkeyCapture::isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

QString HotkeyCapture::combinationText(Qt::KeyboardModifiers modifiers, int key,
                                       const QString& text, quint32 nativeScanCode) {
    // A modifier pressed alone gives an empty string, which keyPressEvent treats as nothing
    // captured.
    if (isModifierKey(key))
        return {};
    // The key that was pressed, not what Shift made of it: Super+Shift+1 is ⇧⌘1, never ⇧⌘!.
    const Qt::Key pressed = hotkeyCombo::unshiftedKey(Qt::Key(key), nativeScanCode);
    return hotkeyCombo::text(QKeyCombination(modifiers, pressed),
                             pressed == key ? text : QString());
}

bool HotkeyCapture::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key before any shortcut of the window does.
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifier keys alone are left to normal handling, because they cannot complete a
        // combination.
        if (!isModifierKey(key->key())) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // Tab would otherwise move the focus before keyPressEvent sees it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void HotkeyCapture::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Every non-repeated key is accepted, even one that yields no combination, so it does not
    // propagate to the parent.
    event->accept();
    const QString combination =
        combinationText(event->modifiers(), event->key(), event->text(), event->nativeScanCode());
    if (combination.isEmpty() || !m_captured)
        return;
    m_captured(combination);
}

void HotkeyCapture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Focus is taken on the first show only, so showing the field again does not pull focus back
    // from elsewhere.
    setFocus(Qt::OtherFocusReason);
    // Once the window has settled (it may only now become active), take the focus again.
    QTimer::singleShot(0, this, [self = QPointer<HotkeyCapture>(this)] {
        // The guarded pointer skips the call if the widget was deleted before the timer fired.
        if (self && self->isVisible())
            self->setFocus(Qt::OtherFocusReason);
    });
}

QSize HotkeyCapture::sizeHint() const {
    const TextStyle style = hintStyle();
    // The width covers the icon, the gap, the hint and the side padding; the height is one line
    // plus the vertical padding.
    return QSize(qCeil(kIconWidth + kIconGap + controlPaint::textWidth(style, m_hint)) + 2 * kPadX,
                 qCeil(controlPaint::lineHeight(style)) + 2 * kPadY);
}

void HotkeyCapture::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    controlPaint::roundedBox(p, rect(), kRadius, pal.field, Palette::withOpacity(pal.accent, 0.6));
    // The icon box spans the full height, so the keyboard drawing is centred vertically.
    const QRectF icon(kPadX, 0, kIconWidth, height());
    paintKeyboardIcon(p, icon, pal.secondaryText);
    const TextStyle style = hintStyle();
    const QRectF text(icon.right() + kIconGap, 0, width() - icon.right() - kIconGap - kPadX,
                      height());
    const QString shown = controlPaint::elided(style, m_hint, text.width());
    controlPaint::drawText(p, text, Qt::AlignLeft | Qt::AlignVCenter, shown, style);
}
