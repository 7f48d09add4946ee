/*
 * Assembles the results screen: a scrolling column of optional quality, audit and trace cards,
 * then the prompt section and one warning card per issue. A copy and edit action row sits below
 * unless the view is read-only. Copying from the button or the shortcut goes through copyPrimary,
 * which runs the caller's callback and switches the button into a timed "Copied" state. On first
 * show the view takes focus and fades in, and the issue cards slide in one after another. Each
 * resize passes the view's height to the prompt section.
 */
#include "features/overlay/ResultsView.h"

#include "controls/AnimatedValue.h"
#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "controls/ScopedKeyHandler.h"
#include "controls/TransformEffect.h"
#include "features/overlay/AuditCard.h"
#include "features/overlay/PromptSection.h"
#include "features/overlay/QualityCard.h"
#include "features/overlay/ResultCard.h"
#include "features/overlay/TraceCard.h"
#include "theme/AppTheme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const AppTheme& theme() {
    return AppTheme::dark();
}

// Fades a widget in while it slides into place from the given offset, after a delay.
void enter(QWidget* widget, int delayMs, int durationMs, QPointF from) {
    // Hidden until its delay is up, so under reduced motion it wears no effect at all.
    if (!AnimatedValue::moves())
        return;
    // The effect starts fully transparent and offset, so the widget stays invisible during the
    // delay instead of flashing at its final place.
    auto* effect = new TransformEffect(widget);
    effect->setOpacity(0);
    effect->setOffset(from);
    widget->setGraphicsEffect(effect);
    auto* animation =
        new AnimatedValue(widget, AnimatedValue::Motion{durationMs, QEasingCurve::OutCubic});
    // t runs from 0 to 1. Opacity follows t, and the offset shrinks linearly to zero; for example,
    // from (0, 8) at t = 0.5 the offset is (0, 4).
    QObject::connect(animation, &AnimatedValue::changed, widget, [animation, effect, from] {
        const qreal t = animation->value();
        effect->setOpacity(t);
        effect->setOffset(from * (1 - t));
    });
    // Removing the effect once finished leaves the widget painting normally and frees the way for
    // effects on its children.
    QObject::connect(animation, &AnimatedValue::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    // The timer's context is the animation, which the widget owns, so a widget destroyed before
    // the delay never starts the animation.
    QTimer::singleShot(delayMs, animation, [animation] { animation->run(0, 1); });
}

} // namespace

ResultsView::ResultsView(Inputs inputs, Clipboard* clipboard, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    TransformEffect::markOwnEntry(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the scroll area and its viewport transparent and gives it a thin 6px scrollbar. The
    // handle uses primary text at 20% opacity, written as HexArgb so the alpha survives, and
    // zero-height add/sub lines remove the arrows.
    m_scroll->setStyleSheet(
        QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            "QScrollBar:vertical { background: transparent; width: 6px; }"
            "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(Palette::withOpacity(theme().palette.primaryText, 0.2).name(QColor::HexArgb)));
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    // The right margin of 8px keeps the cards clear of the 6px scrollbar.
    column->setContentsMargins(0, 0, 8, 4);
    column->setSpacing(10);

    // Each card is built only when its report is present; otherwise its member stays null and its
    // accessor returns null.
    if (m_inputs.qualityReport) {
        m_quality = new QualityCard(*m_inputs.qualityReport);
        column->addWidget(m_quality);
    }
    if (m_inputs.auditReport) {
        m_audit = new AuditCard(*m_inputs.auditReport);
        column->addWidget(m_audit);
    }
    if (m_inputs.trace) {
        m_trace = new TraceCard(*m_inputs.trace);
        column->addWidget(m_trace);
    }
    // Only the verified and corrected statuses show the chip, and the default skipped status shows
    // none.
    const bool verified = m_inputs.verificationStatus == VerificationStatus::verified ||
                          m_inputs.verificationStatus == VerificationStatus::corrected;
    column->addSpacing(4);
    m_prompt = new PromptSection(m_inputs.response.improvedPrompt(), verified, clipboard);
    column->addWidget(m_prompt);
    // With no issues, m_issues stays empty and startEntry animates the view alone.
    if (!m_inputs.response.issues().isEmpty())
        column->addWidget(buildIssues());
    // The stretch holds the content at the top when it is shorter than the viewport.
    column->addStretch();
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll, 1);

    // In read-only mode the buttons stay null, which setCopied checks before touching the copy
    // button.
    if (!m_inputs.readOnly) {
        m_actionRow = new QWidget;
        auto* row = new QHBoxLayout(m_actionRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        m_copyButton = new GradientButton(
            m_inputs.primaryLabel, [this] { copyPrimary(); }, m_inputs.primaryHint, true, 46);
        m_editButton = new GhostButton(
            QStringLiteral("Edit"),
            [this] {
                if (m_inputs.onEdit)
                    m_inputs.onEdit();
            },
            46);
        // The same room around both faces: one baseline, one height.
        m_editButton->setContentsMargins(m_copyButton->contentsMargins());
        // The stretch factors 2:1 make the copy button twice as wide as Edit.
        row->addWidget(m_copyButton, 2);
        row->addWidget(m_editButton, 1);
        outer->addWidget(m_actionRow);
    }

    // Both shortcuts report themselves handled, the edit shortcut even when onEdit is empty, and
    // any other key returns false. The shortcuts are installed in read-only mode too.
    new ScopedKeyHandler(this, [this](QKeyEvent* key) {
        if (shortcutKeys::matches(key, shortcutKeys::copy)) {
            copyPrimary();
            return true;
        }
        if (shortcutKeys::matches(key, shortcutKeys::edit)) {
            if (m_inputs.onEdit)
                m_inputs.onEdit();
            return true;
        }
        return false;
    });
}

// Builds a header with a warning icon, then one warning-tinted card per issue. Each card is also
// recorded in m_issues for the staggered entry and for issueCards().
QWidget* ResultsView::buildIssues() {
    const Palette& c = theme().palette;
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new IconView(OverlayIcon::warning, c.warning, 16));
    title->addWidget(
        new PaintedText(QStringLiteral("Issues Found"), theme().display(14, QFont::DemiBold), 1),
        1);
    column->addLayout(title);
    for (const QString& issue : m_inputs.response.issues()) {
        auto* card = new ResultCard(c.warning);
        card->column()->addWidget(
            new PaintedText(issue, theme().ui(12.5, {.color = c.primaryText}), 0));
        column->addWidget(card);
        m_issues << card;
    }
    return section;
}

// This also runs in read-only mode, where the callback fires and m_copied flips even though there
// is no button to relabel.
void ResultsView::copyPrimary() {
    if (m_inputs.onCopy)
        m_inputs.onCopy();
    setCopied(true);
    // The context drops the reset if the screen is gone by then.
    QTimer::singleShot(kCopiedMs, this, [this] { setCopied(false); });
}

void ResultsView::setCopied(bool copied) {
    m_copied = copied;
    if (!m_copyButton)
        return;
    // "Copied" and a check mark replace the inputs' label and hint, and both return when copied is
    // false.
    m_copyButton->setLabel(copied ? QStringLiteral("Copied") : m_inputs.primaryLabel);
    m_copyButton->setHint(copied ? QStringLiteral("✓") : m_inputs.primaryHint);
}

void ResultsView::resizeEvent(QResizeEvent*) {
    // The view's whole height goes to the prompt section, not just the height of the scroll
    // viewport.
    m_prompt->setAvailableHeight(height());
}

void ResultsView::showEvent(QShowEvent*) {
    // m_entered keeps a later re-show from refocusing the view or replaying the entry.
    if (m_entered)
        return;
    m_entered = true;
    setFocus(Qt::OtherFocusReason);
    startEntry();
}

// With the defaults, the view rises from 8px below after 100ms over 300ms. The issue cards then
// slide in from 14px right over 260ms each: the first at 400ms, the second at 480ms, the third at
// 560ms. Under reduced motion, enter returns at once and nothing moves.
void ResultsView::startEntry() {
    enter(this, kEntryDelayMs, kEntryMs, QPointF(0, 8));
    // The issues slide in once the screen's own fade is done: one effect at a time, as Qt
    // cannot paint an effect inside another.
    for (int i = 0; i < m_issues.size(); ++i)
        enter(m_issues[i], kEntryDelayMs + kEntryMs + i * kIssueStaggerMs, 260, QPointF(14, 0));
}
