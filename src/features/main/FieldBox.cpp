/*
 * Paints a rounded field background and creates line edits inside it through addEdit. The box
 * watches its edits' focus events and draws an accent border while focus is in. Each edit gets a
 * large length limit, a transparent stylesheet and a muted placeholder colour.
 */
#include "features/main/FieldBox.h"

#include "theme/AppTheme.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
// Far above anything typed: the default limit would cut a pasted text short, unsaid.
constexpr int kMaxLength = 1 << 20;
} // namespace

FieldBox::FieldBox(int height, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(height);
}

QLineEdit* FieldBox::addEdit(qreal fontSize) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setMaxLength(kMaxLength);
    edit->setFont(theme.ui(fontSize).font());
    // A transparent background lets the box's own fill show through the edit.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; "
                       "selection-background-color: %2; lineedit-password-character: 8226; }")
            .arg(pal.primaryText.name(QColor::HexArgb),
                 Palette::withOpacity(pal.accent, 0.45).name(QColor::HexArgb)));
    QPalette hint = edit->palette();
    hint.setColor(QPalette::PlaceholderText, pal.muted);
    edit->setPalette(hint);
    // The filter lets the box see the edit's focus changes.
    edit->installEventFilter(this);
    return edit;
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The flag follows the latest focus event from any watched edit.
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    // The base call returns false, so the event still reaches the edit.
    return QWidget::eventFilter(watched, event);
}

void FieldBox::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border is accent at 70% opacity while focused, and a hairline otherwise.
    p.setPen(QPen(m_focused ? Palette::withOpacity(pal.accent, 0.7) : pal.hairline, 1));
    p.setBrush(pal.field);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
