/*
 * Sets up a plain-text QTextEdit as the composer's input. Return or Enter without Shift emits
 * sendRequested instead of inserting a newline. Whenever the document changes or the widget is
 * resized, fitHeight clamps the fixed height between one line and kMaxLines lines, and the
 * vertical scroll bar takes over beyond that.
 */
#include "features/overlay/ComposerField.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

namespace {

TextStyle fieldStyle() {
    return AppTheme::dark().ui(16, {.height = 1.4});
}

} // namespace

ComposerField::ComposerField(QWidget* parent)
    : QTextEdit(parent) {
    const Palette& c = AppTheme::dark().palette;
    // Refusing rich text keeps pasted formatting out; the field is read back with toPlainText.
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setFont(fieldStyle().font());
    setPlaceholderText(QStringLiteral("Tell Vellaro what to fix..."));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab moves focus to the next control instead of inserting a tab character.
    setTabChangesFocus(true);
    document()->setDocumentMargin(2);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhNoPredictiveText);
    // The placeholders are text colour, a 45% accent selection background, selection text colour
    // and a 25% text-coloured scroll handle; HexArgb keeps the alpha channel that name() alone
    // would drop.
    setStyleSheet(
        QStringLiteral(
            "QTextEdit { background: transparent; color: %1; selection-background-color: %2; "
            "selection-color: %3; }"
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
            "QScrollBar::handle:vertical { background: %4; border-radius: 3px; min-height: 18px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(c.primaryText.name(), Palette::withOpacity(c.accent, 0.45).name(QColor::HexArgb),
                 c.primaryText.name(),
                 Palette::withOpacity(c.primaryText, 0.25).name(QColor::HexArgb)));
    QPalette pal = palette();
    // The placeholder colour goes through the palette, since the style sheet sets only the text
    // and selection colours.
    pal.setColor(QPalette::PlaceholderText, c.muted);
    pal.setColor(QPalette::Text, c.primaryText);
    setPalette(pal);
    connect(document(), &QTextDocument::contentsChanged, this, &ComposerField::fitHeight);
    // The first fit makes an empty field exactly one line tall before any edit.
    fitHeight();
}

int ComposerField::lineHeight() const {
    return qCeil(controlPaint::lineHeight(fieldStyle()));
}

void ComposerField::replaceText(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

bool ComposerField::isSendKey(const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter && !(event->modifiers() & Qt::ShiftModifier);
}

void ComposerField::keyPressEvent(QKeyEvent* event) {
    if (isSendKey(event)) {
        // Accepting and returning keeps the base class from inserting a newline; Shift+Return
        // falls through to it and breaks the line.
        event->accept();
        Q_EMIT sendRequested();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ComposerField::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A width change rewraps the text and so changes the document height, which must be refitted
    // after the base class has resized.
    fitHeight();
}

void ComposerField::fitHeight() {
    const int line = lineHeight();
    const int margins = 2 * qCeil(document()->documentMargin());
    const int content = qCeil(document()->size().height());
    // With a 23-pixel line and a document margin of 2, the bounds are 27 and 73; a five-line
    // document clamps to 73 and scrolls.
    const int height = qBound(line + margins, content, kMaxLines * line + margins);
    // setFixedHeight leads back here through resizeEvent, so an unchanged height is not set again.
    if (height != this->height())
        setFixedHeight(height);
}
