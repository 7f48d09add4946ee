/*
 * Shows a finished prompt under a header with an optional Verified chip and a copy button, inside
 * a read-only monospaced text card. The card's height fits the wrapped text, up to a cap derived
 * from the available height. The text view reports each width change, so fitCard can measure again
 * after the text re-wraps, and setAvailableHeight moves the cap. Copying puts the prompt on the
 * clipboard, swaps the icon for a check and fades in a "Copied!" label; a timer reverts all three.
 */
#include "features/overlay/PromptSection.h"

#include "controls/AnimatedValue.h"
#include "controls/ControlPaint.h"
#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "features/overlay/ResultCard.h"
#include "platform/Clipboard.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// The "Verified" chip beside the header.
class VerifiedChip : public QWidget {
public:
    explicit VerifiedChip(QWidget* parent = nullptr)
        : QWidget(parent) {
        // The fixed size fits the icon at x=8 and the text from x=26.
        setFixedSize(78, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::dark();
        QPainter p(this);
        controlPaint::roundedBox(p, rect(), 11, Palette::withOpacity(theme.palette.accent, 0.14),
                                 Palette::withOpacity(theme.palette.accent, 0.5));
        overlayIcon::paint(p, QRectF(8, 4, 14, 14), OverlayIcon::verified, theme.palette.accent);
        controlPaint::drawText(
            p, QRectF(26, 0, width() - 26, height()), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Verified"),
            theme.ui(11.5,
                     {.color = theme.palette.accent, .height = 1.0, .weight = QFont::DemiBold}));
    }
};

// The read-only prompt text; tells the section when a new width has been laid out.
class PromptTextView : public QPlainTextEdit {
public:
    explicit PromptTextView(std::function<void()> onWidthLaidOut)
        : m_onWidthLaidOut(std::move(onWidthLaidOut)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        // Only a width change re-wraps the text, so height-only resizes, which fitCard itself
        // causes, do not call back into it.
        if (event->size().width() != event->oldSize().width())
            m_onWidthLaidOut();
    }

private:
    std::function<void()> m_onWidthLaidOut;
};

// Height of the text as wrapped at the view's current width, margins included.
int wrappedTextHeight(QPlainTextEdit* view) {
    QTextDocument* document = view->document();
    // The cast gives null for any other layout type; then no block layout is forced, and each
    // block is measured as it already stands.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    // The document margin counts once at the top and once at the bottom.
    qreal height = 2 * document->documentMargin();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Forces each block to be laid out at the current width before its height is read.
        if (layout)
            layout->ensureBlockLayout(block);
        // Adds up each block's wrapped height; e.g. a margin of 4 and two blocks of 36 and 18 give
        // 8+54 = 62.
        height += block.layout() ? block.layout()->boundingRect().height() : 0;
    }
    return qCeil(height);
}

} // namespace

PromptSection::PromptSection(QString prompt, bool verified, Clipboard* clipboard, QWidget* parent)
    : QWidget(parent)
    , m_prompt(std::move(prompt))
    , m_verified(verified)
    , m_clipboard(clipboard)
    , m_fade(new AnimatedValue(this, AnimatedValue::Motion{kFadeMs})) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& c = theme.palette;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(OverlayIcon::checkCircle, c.accent, 20));
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(new PaintedText(QStringLiteral("generated prompt"),
                                      theme.ui(10.5, {.color = c.muted, .weight = QFont::Medium}),
                                      1));
    labels->addWidget(
        new PaintedText(QStringLiteral("Ready to paste"), theme.display(15, QFont::DemiBold), 1));
    header->addLayout(labels);
    if (verified)
        header->addWidget(new VerifiedChip);
    header->addStretch();
    m_copiedLabel = new PaintedText(
        QStringLiteral("Copied!"), theme.ui(12, {.color = c.accent, .weight = QFont::DemiBold}), 1);
    // Fixed to its own width plus 2, and faded through opacity instead of being hidden, so the
    // header never shifts while the label appears or disappears.
    m_copiedLabel->setFixedWidth(qCeil(m_copiedLabel->sizeHint().width()) + 2);
    m_copiedLabel->setOpacity(0);
    header->addWidget(m_copiedLabel);
    m_copy =
        new IconButton(OverlayIcon::copy, 28, QStringLiteral("Copy prompt"), [this] { copy(); });
    header->addWidget(m_copy);
    column->addLayout(header);

    auto* card = new ResultCard;
    m_textCard = card;
    // fitCard reads these margins back and adds them to the text height.
    card->column()->setContentsMargins(14, 10, 6, 10);
    // Font and style first, text last: each of them would lay the whole prompt out again.
    m_text = new PromptTextView([this] { fitCard(); });
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(theme.mono(12.5).font());
    // The view is transparent so the card's background shows through; the vertical scrollbar is 6
    // pixels wide, with a rounded handle and no arrow buttons.
    m_text->setStyleSheet(
        QStringLiteral(
            "QPlainTextEdit { background: transparent; color: %1; selection-background-color: %2; }"
            "QScrollBar:vertical { background: transparent; width: 6px; }"
            "QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 20px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(c.primaryText.name(), Palette::withOpacity(c.accent, 0.45).name(QColor::HexArgb),
                 Palette::withOpacity(c.primaryText, 0.25).name(QColor::HexArgb)));
    card->column()->addWidget(m_text);
    m_text->setPlainText(m_prompt);
    column->addWidget(card);

    connect(m_fade, &AnimatedValue::changed, this,
            [this] { m_copiedLabel->setOpacity(m_fade->value()); });
    // Starts from 480 pixels until the owner calls setAvailableHeight; this call also runs the
    // first fit.
    setAvailableHeight(480);
}

int PromptSection::maxCardHeightFor(int available) {
    // Takes 38% of the available height, kept within 170..260; e.g. 480 gives 182, 300 gives 170
    // (114 raised), and 800 gives 260 (304 capped).
    return qBound(170, qRound(available * 0.38), 260);
}

void PromptSection::setAvailableHeight(int height) {
    m_availableHeight = height;
    fitCard();
}

void PromptSection::fitCard() {
    const int limit = maxCardHeightFor(m_availableHeight);
    // Short prompts take only the room they need: the text plus the card's own margins.
    const QMargins margins = m_textCard->column()->contentsMargins();
    // Adds 2 pixels on top of the text and margins; e.g. a 40-pixel text with margins of 10 and 10
    // needs 62.
    const int needed = wrappedTextHeight(m_text) + margins.top() + margins.bottom() + 2;
    // Applies a floor of 64, then the cap: the 62 above becomes 64, and with a 182 cap a need of
    // 300 is held to 182 and the view scrolls.
    m_textCard->setFixedHeight(qMin(limit, qMax(needed, 64)));
}

void PromptSection::copy() {
    // Without a clipboard, the copied feedback still shows.
    if (m_clipboard)
        m_clipboard->setText(m_prompt);
    setCopied(true);
    // The revert runs kCopiedMs after each copy.
    QTimer::singleShot(kCopiedMs, this, [this] { setCopied(false); });
}

void PromptSection::setCopied(bool copied) {
    m_copied = copied;
    m_copy->setIcon(copied ? OverlayIcon::check : OverlayIcon::copy);
    m_copy->setHighlighted(copied);
    // Fades the label's opacity from 0 to 1 on copy and from 1 back to 0 on reset.
    m_fade->run(copied ? 0 : 1, copied ? 1 : 0);
}
