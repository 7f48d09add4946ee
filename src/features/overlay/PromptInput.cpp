/*
 * Builds the composer card (drag header, text field, hint line, project brief, a control row and a
 * sliding advanced panel) and lays it out centred in the widget, below a reserved top line. The
 * owner's Inputs are held whole and re-applied by setInputs; refresh then pushes the hint, brief,
 * file count, advanced count and send state into the child widgets and lays the card out again.
 * Each text edit re-runs the intent pre-check. Send trims the text and either shows the empty-text
 * error or calls onAnalyze with the current preferences. An application-wide event filter gives
 * focus back to the field after any popup opened from the composer hides.
 */
#include "features/overlay/PromptInput.h"

#include "controls/AnimatedValue.h"
#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "controls/ScopedKeyHandler.h"
#include "controls/SendButton.h"
#include "controls/ShortcutKeys.h"
#include "controls/WindowDragArea.h"
#include "features/overlay/AdvancedControls.h"
#include "features/overlay/AdvancedToggle.h"
#include "features/overlay/ComposerField.h"
#include "features/overlay/FileCountChip.h"
#include "features/overlay/IslandDragHeader.h"
#include "features/overlay/ProjectBriefBar.h"
#include "theme/AppTheme.h"
#include "understanding/IntentPreChecker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPadX = 22;
constexpr int kPadY = 16;

// Shown in the hint line; while it is set, the card border is also painted in the danger colour.
const QString kEmptyMessage = QStringLiteral("Write what you want to change first.");
const QString kVagueHint = QStringLiteral("Add a bit more detail.");

} // namespace

PromptInput::PromptInput(Inputs inputs, QWidget* scopeControl, WindowManager* windows,
                         QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_clarity(IntentClarity::clear) {
    const AppTheme& theme = AppTheme::dark();
    setAttribute(Qt::WA_TranslucentBackground);

    m_card = new QWidget(this);
    m_card->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    column->setSpacing(10);

    // The close callback reads m_inputs each time it runs, so a later setInputs changes what it
    // calls.
    m_header = new IslandDragHeader([this] {
        if (m_inputs.onClose)
            m_inputs.onClose();
    });
    column->addWidget(m_header);

    m_field = new ComposerField;
    column->addWidget(m_field);
    connect(m_field, &QTextEdit::textChanged, this, &PromptInput::textChanged);
    connect(m_field, &ComposerField::sendRequested, this, &PromptInput::send);

    m_hint = new PaintedText(QString(), theme.ui(12, {.weight = QFont::Medium}), 1);
    column->addWidget(m_hint);

    m_brief = new ProjectBriefBar(QString());
    column->addWidget(m_brief);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_attach = new IconButton(
        OverlayIcon::paperclip, 32, QString(),
        [this] {
            if (m_inputs.onPickFiles)
                m_inputs.onPickFiles();
        },
        true);
    controls->addWidget(m_attach);
    m_chip = new FileCountChip(0);
    controls->addWidget(m_chip);
    // The scope control is optional and created by the caller; here it is only placed in the row.
    if (scopeControl)
        controls->addWidget(scopeControl);
    m_toggle = new AdvancedToggle([this] { setAdvancedOpen(!m_advancedOpen); });
    controls->addWidget(m_toggle);
    controls->addStretch();
    m_send = new SendButton([this] { send(); });
    controls->addWidget(m_send);
    column->addLayout(controls);

    // The panel sits in a clip whose height slides between nothing and the panel's own.
    m_advancedClip = new QWidget;
    m_advancedClip->setAttribute(Qt::WA_TranslucentBackground);
    // The panel is a child of the clip rather than of a layout: layoutCard sets its geometry, and
    // the clip's fixed height cuts off whatever has not slid in yet.
    m_advanced = new AdvancedControls(
        m_preferences, [this](const AnalysisPreferences& p) { setPreferences(p); }, m_advancedClip);
    // Starts closed, with zero height and hidden.
    m_advancedClip->setFixedHeight(0);
    m_advancedClip->hide();
    column->addWidget(m_advancedClip);
    m_slide = new AnimatedValue(this, kSlideMs, QEasingCurve::OutCubic, 0);
    // Each animation step lays the card out again, so the card's height follows the slide.
    connect(m_slide, &AnimatedValue::changed, this, &PromptInput::layoutCard);

    // Ctrl+Return, and Return itself, send from whichever part of the composer has the keys;
    // Shift+Return breaks the line in the field.
    new ScopedKeyHandler(this, [this](QKeyEvent* key) {
        if (!shortcutKeys::matches(key, shortcutKeys::send) && !ComposerField::isSendKey(key))
            return false;
        send();
        return true;
    });
    // Whatever a menu or popup of the composer did, the keys come back to the field after it.
    qApp->installEventFilter(this);
    if (windows)
        new WindowDragArea(m_card, *windows);

    // Initial choices and text are applied once here; setInputs re-applies them only when they
    // differ from the previous inputs.
    if (m_inputs.initialChoices)
        setPreferences(*m_inputs.initialChoices);
    if (m_inputs.initialText)
        takeOverInitialText(*m_inputs.initialText);
    m_advanced->setScreenUnavailable(m_inputs.screenUnavailable);
    refresh();
}

void PromptInput::setInputs(Inputs inputs) {
    // The previous values are kept so that handing over the same initial text or choices again
    // leaves the user's edits alone.
    const std::optional<QString> previous = m_inputs.initialText;
    const std::optional<AnalysisPreferences> previousChoices = m_inputs.initialChoices;
    m_inputs = std::move(inputs);
    if (m_inputs.initialChoices && m_inputs.initialChoices != previousChoices)
        setPreferences(*m_inputs.initialChoices);
    if (m_inputs.initialText && m_inputs.initialText != previous)
        takeOverInitialText(*m_inputs.initialText);
    m_advanced->setScreenUnavailable(m_inputs.screenUnavailable);
    refresh();
}

void PromptInput::takeOverInitialText(const QString& text) {
    m_field->replaceText(text);
    // The state forgets the text once the field has been drawn with it, so it lands once.
    QTimer::singleShot(0, this, [this] {
        if (m_inputs.onInitialTextConsumed)
            m_inputs.onInitialTextConsumed();
    });
}

QString PromptInput::text() const {
    return m_field->text();
}

void PromptInput::send() {
    // The trimmed text is what reaches onAnalyze, and text of only whitespace counts as empty.
    const QString trimmed = m_field->text().trimmed();
    if (trimmed.isEmpty()) {
        m_inlineError = kEmptyMessage;
        refresh();
        return;
    }
    if (m_inputs.onAnalyze)
        m_inputs.onAnalyze(trimmed, m_preferences);
}

void PromptInput::textChanged() {
    const QString current = m_field->text();
    m_clarity = IntentPreChecker::check(current);
    // Typing clears the empty-text error only once some non-blank text exists.
    if (m_inlineError && !current.trimmed().isEmpty())
        m_inlineError.reset();
    refresh();
}

QString PromptInput::hintLine() const {
    if (m_inlineError)
        return *m_inlineError;
    // Nothing typed yet is not a vague request (an empty text handed over, as a new analysis).
    if (m_clarity == IntentClarity::veryVague && !m_field->text().trimmed().isEmpty())
        return kVagueHint;
    return QString();
}

// Counts up to five active options: file search, security audit, bug audit, deep effort, and any
// action mode other than prompt-only. For example, bug audit plus deep effort gives 2. The screen
// context is not counted.
int PromptInput::activeAdvancedCount(const AnalysisPreferences& p) {
    return int(p.autoFileSearch()) + int(p.securityAudit()) + int(p.bugAudit()) +
           int(p.effort() == ModelEffort::deep) + int(p.actionMode() != ActionMode::promptOnly);
}

int PromptInput::activeAdvancedCount() const {
    return activeAdvancedCount(m_preferences);
}

void PromptInput::setPreferences(const AnalysisPreferences& preferences) {
    // Compared before the assignment, so onScreenSwitch fires only when the screen choice actually
    // flips.
    const bool screenChanged = preferences.screenContext() != m_preferences.screenContext();
    m_preferences = preferences;
    if (screenChanged && m_inputs.onScreenSwitch)
        m_inputs.onScreenSwitch(preferences.screenContext());
    m_advanced->setPreferences(preferences);
    refresh();
}

void PromptInput::setAdvancedOpen(bool open) {
    m_advancedOpen = open;
    // Shown before the animation starts so the clip is visible while it grows; layoutCard hides it
    // again once closing reaches zero height.
    if (open)
        m_advancedClip->show();
    m_slide->animateTo(open ? 1 : 0);
    refresh();
    layoutCard();
}

void PromptInput::refresh() {
    const Palette& c = AppTheme::dark().palette;
    const QString hint = hintLine();
    m_hint->setText(hint);
    // The danger colour for the empty-text error, the warning colour for the vague hint.
    m_hint->setStyle(m_hint->style().withColor(m_inlineError ? c.danger : c.warning));
    m_hint->setVisible(!hint.isEmpty());

    const QString brief = m_inputs.projectBrief.value_or(QString());
    m_brief->setBrief(brief.trimmed());
    // A brief of only whitespace hides the bar.
    m_brief->setVisible(!brief.trimmed().isEmpty());

    const int files = m_inputs.fileCount;
    // For example, 3 files give the tooltip "3 files loaded", a highlighted button and a visible
    // chip; 0 files give "Attach files" and hide the chip.
    m_attach->setToolTip(files < 1 ? QStringLiteral("Attach files")
                                   : QString::number(files) + QStringLiteral(" files loaded"));
    m_attach->setAccessibleName(m_attach->toolTip());
    m_attach->setHighlighted(files > 0);
    m_chip->setCount(files);
    m_chip->setVisible(files > 0);
    m_toggle->setState(m_advancedOpen, activeAdvancedCount());
    m_send->setHasText(!m_field->text().trimmed().isEmpty());
    layoutCard();
    update();
}

QPainterPath PromptInput::cardShape() const {
    QPainterPath path;
    // Uses the radius the island panel paints with, so the shape matches the drawn card.
    const qreal radius = AppTheme::dark().islandPanel().radius;
    path.addRoundedRect(QRectF(m_card->geometry()), radius, radius);
    return path;
}

void PromptInput::setReservedTop(int top) {
    if (top == m_reservedTop)
        return;
    m_reservedTop = top;
    layoutCard();
}

void PromptInput::layoutCard() {
    // The panel always keeps its full natural height; only the clip's height changes.
    const int panelHeight = m_advanced->sizeHint().height();
    m_advanced->setGeometry(0, 0, qMax(0, m_card->width() - 2 * kPadX), panelHeight);
    // The slide value, from 0 to 1, scales the panel height; e.g. a 200-pixel panel at 0.5 shows
    // 100 pixels.
    const int shown = qRound(panelHeight * m_slide->value());
    m_advancedClip->setFixedHeight(shown);
    if (!m_advancedOpen && shown == 0)
        m_advancedClip->hide();
    // The card is at most 700 wide and leaves 8 pixels on each side in narrower widgets; e.g. a
    // 600-wide widget gives a 584-wide card.
    const int w = qMin(kMaxCardWidth, width() - 16);
    m_card->setFixedWidth(w);
    // Activated first, so the height query below sees the clip's new height and the field's
    // current contents.
    m_card->layout()->activate();
    // Uses the layout's height-for-width when it gives a positive value, otherwise the card's size
    // hint.
    const int h = m_card->layout()->heightForWidth(w) > 0 ? m_card->layout()->heightForWidth(w)
                                                          : m_card->sizeHint().height();
    // Centred in the window, as the other screens are, unless that would reach above the
    // reserved line.
    const QRect card((width() - w) / 2, qMax(m_reservedTop, (height() - h) / 2), w, h);
    const bool moved = card != m_card->geometry();
    m_card->setGeometry(card);
    update();
    // Only a real change of geometry emits, so listeners are not woken on every refresh.
    if (moved)
        Q_EMIT cardChanged();
}

void PromptInput::resizeEvent(QResizeEvent*) {
    layoutCard();
}

void PromptInput::showEvent(QShowEvent*) {
    layoutCard();
    // Each time the composer is shown, the field gets the keys.
    m_field->setFocus(Qt::OtherFocusReason);
}

PromptInput::~PromptInput() {
    // Skipped when no application object exists any more.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool PromptInput::ownsPopup(const QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    const auto* popup = static_cast<const QWidget*>(watched);
    // Only top-level windows of type Qt::Popup count; every other window type is ignored.
    if (!popup->isWindow() || popup->windowType() != Qt::Popup)
        return false;
    // Walks the whole parent chain, since a menu's parent can be a control inside the card; e.g.
    // the scope button's menu has the button as its parent.
    for (const QWidget* w = popup->parentWidget(); w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

bool PromptInput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && ownsPopup(watched))
        // After Qt has finished closing it, so that nothing takes the focus back after us.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                focusField();
        });
    // Always returns false, so the hide event still reaches the popup and everything else.
    return false;
}

void PromptInput::focusField() {
    // A popup that closes may leave the overlay window inactive, and focus only lands once the
    // window is active again; hidden or already active windows are left alone.
    if (QWidget* w = window(); w->isVisible() && !w->isActiveWindow())
        w->activateWindow();
    m_field->setFocus(Qt::PopupFocusReason);
}

void PromptInput::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Decoration island =
        theme.islandPanel().withShadowsWithin(QRectF(m_card->geometry()), QRectF(rect()));
    // While the empty-text error shows, the card gets a 1.5-pixel border in the danger colour.
    if (m_inlineError) {
        island.border = theme.palette.danger;
        island.borderWidth = 1.5;
    }
    island.paint(p, m_card->geometry());
}
