/*
 * Builds a heading strip over one row holding four on/off toggles and two choice menus for
 * analysis preferences. Each control reports an edit by building a new AnalysisPreferences from
 * the stored one with a single field replaced, then handing it to the ChangeAction. The stored
 * copy changes only in setPreferences, which also pushes every value back into the controls. The
 * heading is not a widget: the layout leaves kHeadingHeight of space at the top, and paintEvent
 * draws the title and a hairline into it.
 */
#include "features/overlay/AdvancedControls.h"

#include "controls/ControlPaint.h"
#include "features/overlay/ChoiceMenu.h"
#include "features/overlay/LabeledToggle.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The layout spacing and the painted heading both use this value, so the reserved space and the
// drawn title stay aligned.
constexpr int kHeadingHeight = 16;

// There is one choice per value, in enumNames::all order, each keyed by the enum's name;
// setSelected and fromName use the same key.
QList<ChoiceMenu::Choice> effortChoices() {
    QList<ChoiceMenu::Choice> choices;
    for (ModelEffort effort : enumNames::all<ModelEffort>())
        choices << ChoiceMenu::Choice{enumNames::name(effort), modelEffort::label(effort),
                                      modelEffort::label(effort), modelEffort::hint(effort)};
    return choices;
}

QList<ChoiceMenu::Choice> modeChoices() {
    QList<ChoiceMenu::Choice> choices;
    // A label with no space is kept whole, because section returns the entire string when the
    // separator is absent.
    for (ActionMode mode : enumNames::all<ActionMode>()) {
        const QString label = actionMode::label(mode);
        // The pill has room for the first word only: "Full access" shows as "Full".
        choices << ChoiceMenu::Choice{enumNames::name(mode), label.section(QLatin1Char(' '), 0, 0),
                                      label, actionMode::hint(mode)};
    }
    return choices;
}

} // namespace

AdvancedControls::AdvancedControls(AnalysisPreferences preferences, ChangeAction onChange,
                                   QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_onChange(std::move(onChange)) {
    // Lets the parent's background show around and between the controls.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 2);
    column->setSpacing(10);
    column->addSpacing(kHeadingHeight);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);

    // p supplies only the initial values; the lambdas read m_preferences at click time instead.
    const AnalysisPreferences& p = m_preferences;
    // The position of the argument passed to copyWith picks the field: first effort, second action
    // mode, third screen, fourth file search, fifth security audit, sixth bug audit. Each lambda
    // fills exactly one position, with empty braces before it.
    m_files = new LabeledToggle(
        OverlayIcon::search, QStringLiteral("Files"), QStringLiteral("Scan related project files"),
        p.autoFileSearch(), [this](bool on) { change(m_preferences.copyWith({}, {}, {}, on)); });
    m_security =
        new LabeledToggle(OverlayIcon::shield, QStringLiteral("Security"),
                          QStringLiteral("Check for exposed secrets"), p.securityAudit(),
                          [this](bool on) { change(m_preferences.copyWith({}, {}, {}, {}, on)); });
    m_bugs = new LabeledToggle(
        OverlayIcon::warning, QStringLiteral("Bugs"),
        QStringLiteral("Look for visual and logic regressions"), p.bugAudit(),
        [this](bool on) { change(m_preferences.copyWith({}, {}, {}, {}, {}, on)); });
    m_screen = new LabeledToggle(OverlayIcon::radar, QStringLiteral("Screen"),
                                 QStringLiteral("Include what's on screen"), p.screenContext(),
                                 [this](bool on) { change(m_preferences.copyWith({}, {}, on)); });
    m_effort = new ChoiceMenu(
        OverlayIcon::speedometer, QStringLiteral("Model effort: choose speed vs deeper reasoning"),
        effortChoices(), enumNames::name(p.effort()), [this](const QString& value) {
            change(m_preferences.copyWith(enumNames::fromName<ModelEffort>(value)));
        });
    m_mode = new ChoiceMenu(
        OverlayIcon::tune, QStringLiteral("Agent mode: choose how the generated prompt should act"),
        modeChoices(), enumNames::name(p.actionMode()), [this](const QString& value) {
            change(m_preferences.copyWith({}, enumNames::fromName<ActionMode>(value)));
        });
    // The row order is the on-screen order from left to right, and a trailing stretch keeps the
    // controls packed to the left.
    for (QWidget* w : {static_cast<QWidget*>(m_files), static_cast<QWidget*>(m_security),
                       static_cast<QWidget*>(m_bugs), static_cast<QWidget*>(m_screen),
                       static_cast<QWidget*>(m_effort), static_cast<QWidget*>(m_mode)})
        row->addWidget(w);
    row->addStretch();
}

// Call this after accepting a change. change does not store next, so without this call a second
// edit would start from the old preferences and drop the first.
void AdvancedControls::setPreferences(const AnalysisPreferences& preferences) {
    m_preferences = preferences;
    m_files->setValue(preferences.autoFileSearch());
    m_security->setValue(preferences.securityAudit());
    m_bugs->setValue(preferences.bugAudit());
    m_screen->setValue(preferences.screenContext());
    m_effort->setSelected(enumNames::name(preferences.effort()));
    m_mode->setSelected(enumNames::name(preferences.actionMode()));
}

// Only the tooltip changes; the screen toggle stays clickable and keeps its value. When a reason
// is given, it is appended after the fixed explanation.
void AdvancedControls::setScreenUnavailable(const std::optional<QString>& reason) {
    m_screen->setToolTip(reason ? QStringLiteral("Include what's on screen \u2014 no picture can "
                                                 "be taken here: ") +
                                      *reason
                                : QStringLiteral("Include what's on screen"));
}

// With an empty ChangeAction, edits to the controls never reach the owner.
void AdvancedControls::change(const AnalysisPreferences& next) {
    if (m_onChange)
        m_onChange(next);
}

void AdvancedControls::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::dark();
    QPainter p(this);
    const TextStyle heading = theme.sectionLabel();
    const QString title = QStringLiteral("Agent controls");
    const qreal w = controlPaint::textWidth(heading, title);
    // The top offset of 4 matches the layout's top margin, so the title lands in the space
    // reserved by addSpacing.
    const QRectF line(0, 4, w + 2, kHeadingHeight);
    controlPaint::drawText(p, line, Qt::AlignLeft | Qt::AlignVCenter, title, heading);
    p.setPen(QPen(theme.palette.hairline, 1));
    // The half-pixel offset centres the 1-pixel hairline on a pixel row; the line starts 12 pixels
    // after the title and runs to the right edge.
    const qreal y = line.center().y() + 0.5;
    p.drawLine(QPointF(w + 12, y), QPointF(width(), y));
}
