/*
 * Runs a three-step first-run flow: a welcome page, a hotkey page and a questions page. The
 * answers live in members, and the current step's page is thrown away and rebuilt whenever the
 * step, the capture mode or the shown hotkey changes. rebuild swaps the page, resets the pointers
 * to the old page's controls, reapplies the kept answers, and replaces the right-hand illustration
 * only when the step needs a different one. It then sets focus and can cross-fade from a snapshot.
 * A captured hotkey goes to hotkeyChosen right away. finish turns the answers into a UserProfile
 * for complete. After each await, a QPointer check confirms the widget still exists before members
 * are touched.
 */
#include "features/main/OnboardingFlow.h"

#include "controls/ChipFlow.h"
#include "controls/ClearScrollArea.h"
#include "controls/CrossFade.h"
#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/HotkeyCapture.h"
#include "controls/IridescentText.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "controls/PillTag.h"
#include "controls/SegmentedControl.h"
#include "controls/SelectChip.h"
#include "core/Async.h"
#include "features/main/DotPagination.h"
#include "features/main/FlowStepCards.h"
#include "features/main/FramedPreview.h"
#include "features/main/IconPill.h"
#include "platform/HotkeyCombo.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// These strings serve both as chip labels and as the values kept in m_tools, and chip() finds a
// chip by its label.
const QStringList OnboardingFlow::kTools = {
    QStringLiteral("Cursor"), QStringLiteral("Windsurf"), QStringLiteral("Claude Code"),
    QStringLiteral("Codex"),  QStringLiteral("v0"),       QStringLiteral("GitHub Copilot"),
    QStringLiteral("Other")};

namespace {

// Caps both the left column and the width at which chip rows wrap.
constexpr int kContentMaxWidth = 480;

struct ExperienceChoice {
    ExperienceLevel value;
    const char* label;
};
// The array order is the chip order. Every label on the questions page must be distinct, because
// chip() returns the first chip whose label matches.
const ExperienceChoice kExperienceChoices[] = {
    {ExperienceLevel::vibeCoder, "I vibe-code"},
    {ExperienceLevel::promptFirst, "I write some code"},
    {ExperienceLevel::developer, "I'm a developer"},
};

struct FocusChoice {
    ProjectFocus value;
    const char* label;
};
const FocusChoice kFocusChoices[] = {
    {ProjectFocus::clientSites, "Client sites"},
    {ProjectFocus::saas, "SaaS"},
    {ProjectFocus::personal, "Personal"},
    {ProjectFocus::mobile, "Mobile"},
};

PaintedText* heading(const QString& text, qreal size, QWidget* parent) {
    const AppTheme& theme = AppTheme::dark();
    return new PaintedText(text, theme.display(size, QFont::DemiBold, theme.palette.primaryText), 0,
                           parent);
}

PaintedText* body(const QString& text, QWidget* parent) {
    const AppTheme& theme = AppTheme::dark();
    return new PaintedText(
        text, theme.ui(15, {.color = theme.palette.secondaryText, .height = 1.45}), 0, parent);
}

// The icon is aligned to the top, so it stays beside the first line if the text is taller than it.
QWidget* checkLine(const QString& text, QWidget* parent) {
    const AppTheme& theme = AppTheme::dark();
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconView(OverlayIcon::check, theme.palette.accent, 16, line), 0,
                   Qt::AlignTop);
    row->addWidget(
        new PaintedText(text, theme.ui(14, {.color = theme.palette.primaryText}), 0, line), 1);
    return line;
}

// "Back" beside the way forward, level with the forward button's own box inside the room it
// keeps for its glow; the forward button may fill the rest of the row.
QHBoxLayout* backAndForward(GhostButton* back, GradientButton* forward, bool forwardFills) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The forward button's contents margins are its glow room. Giving the back button the same top
    // and bottom margins lines up the two visible boxes.
    const QMargins glow = forward->contentsMargins();
    auto* backBox = new QVBoxLayout();
    backBox->setContentsMargins(0, glow.top(), 0, glow.bottom());
    backBox->addWidget(back);
    row->addLayout(backBox);
    row->addWidget(forward, forwardFills ? 1 : 0);
    // Without a fill, the trailing stretch keeps both buttons at the left.
    if (!forwardFills)
        row->addStretch(1);
    return row;
}

} // namespace

OnboardingFlow::OnboardingFlow(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_hotkey(hotkeyCombo::kDefaultAnalysisHotkey.toString()) {
    setObjectName(QStringLiteral("OnboardingFlow"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(56, 40, 56, 40);
    outer->setSpacing(32);

    // The left column can scroll on small windows. The stretches above and below centre the step
    // page and the dots vertically.
    auto* scroll = new ClearScrollArea(this);
    m_left = new QWidget(scroll);
    m_left->setMaximumWidth(kContentMaxWidth);
    auto* leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addStretch(1);
    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(m_contentLayout);
    leftLayout->addSpacing(28);
    m_dots = new DotPagination(0, m_left);
    leftLayout->addWidget(m_dots, 0, Qt::AlignLeft);
    leftLayout->addStretch(1);
    scroll->setContent(m_left);
    // The two columns share the width 11 to 9.
    outer->addWidget(scroll, 11);

    auto* right = new QWidget(this);
    m_rightLayout = new QVBoxLayout(right);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(right, 9);

    // No fade here: there is no earlier page to fade from.
    rebuild(false);
}

OnboardingFlow::~OnboardingFlow() = default;

bool OnboardingFlow::canFinish() const {
    // Tone is not checked because it always has a value, starting at explained. At least one tool
    // is required.
    return m_experience && !m_tools.isEmpty() && m_focus;
}

void OnboardingFlow::goToStep(int step) {
    // Clamped to the three steps, so goToStep(5) goes to step 2. Returning on the same step avoids
    // a pointless fade.
    step = qBound(0, step, 2);
    if (step == m_step)
        return;
    m_step = step;
    // Leaving a step ends any capture, so coming back shows "Change hotkey" again.
    m_capturing = false;
    rebuild(true);
}

void OnboardingFlow::startCapture() {
    m_capturing = true;
    // Without a fade, the "Change hotkey" button turns into the capture field in place.
    rebuild(false);
}

void OnboardingFlow::captured(const QString& combination) {
    // An empty combination leaves the capture field open.
    if (combination.isEmpty())
        return;
    // The choice is shown at once and any old problem is cleared. The awaited outcome may still
    // replace both.
    m_hotkey = combination;
    m_hotkeyProblem.reset();
    m_capturing = false;
    rebuild(false);
    async::startDetached(useHotkey(combination), "choose hotkey");
}

QCoro::Task<> OnboardingFlow::useHotkey(QString combination) {
    if (!m_actions.hotkeyChosen)
        co_return;
    QPointer<OnboardingFlow> self(this);
    const HotkeyOutcome outcome = co_await m_actions.hotkeyChosen(std::move(combination));
    if (!self)
        co_return;
    // Shown as it is in force: a refused combination gives way to the one that works.
    m_hotkey = outcome.active;
    m_hotkeyProblem = outcome.problem;
    // Only the hotkey page shows the combination. Other steps read m_hotkey the next time they are
    // built.
    if (m_step == 1)
        rebuild(false);
}

void OnboardingFlow::chooseExperience(ExperienceLevel level) {
    m_experience = level;
    // Only chip states are refreshed, with no rebuild, so the page and its focus stay put.
    refreshChoices();
}

void OnboardingFlow::toggleTool(const QString& tool) {
    // Kept in the order of selection: a tool chosen again goes to the end.
    if (!m_tools.removeOne(tool))
        m_tools << tool;
    // With [A, B], toggling A gives [B]; toggling A again gives [B, A].
    refreshChoices();
}

void OnboardingFlow::chooseFocus(ProjectFocus focus) {
    m_focus = focus;
    refreshChoices();
}

void OnboardingFlow::chooseTone(ToneLevel tone) {
    m_tone = tone;
    refreshChoices();
}

QCoro::Task<> OnboardingFlow::finish() {
    // m_finishing stops a second click from starting another completion while the first is
    // awaited.
    if (!canFinish() || m_finishing || !m_actions.complete)
        co_return;
    m_finishing = true;
    // Dereferencing both optionals relies on canFinish having checked them.
    const UserProfile profile(*m_experience, m_tools, *m_focus, m_tone, LocalDateTime::now());
    QPointer<OnboardingFlow> self(this);
    try {
        co_await m_actions.complete(profile);
    } catch (...) {
        if (self)
            m_finishing = false;
        // m_finishing is reset, but only if the widget still exists, and the error is rethrown to
        // the awaiting caller.
        throw;
    }
    if (self)
        m_finishing = false;
}

SelectChip* OnboardingFlow::chip(const QString& label) const {
    if (!m_content)
        return nullptr;
    // Searches the current page's descendants. Only the questions page has chips, so other steps
    // return null.
    for (SelectChip* chip : m_content->findChildren<SelectChip*>())
        if (chip->label() == label)
            return chip;
    return nullptr;
}

void OnboardingFlow::rebuild(bool fade) {
    QPixmap before;
    // The snapshot is taken only for a visible fade from an existing page.
    if (fade && m_content && isVisible())
        before = m_left->grab();
    // Hidden at once; deleted later, as the click that got here may come from inside it.
    if (m_content) {
        m_content->hide();
        m_contentLayout->removeWidget(m_content);
        m_content->deleteLater();
    }
    // These pointers refer to the old page. Each builder sets again only the ones its own page
    // has, so the accessors never return deleted controls.
    m_primary = nullptr;
    m_back = nullptr;
    m_change = nullptr;
    m_capture = nullptr;
    m_keycaps = nullptr;
    m_toneControl = nullptr;

    switch (m_step) {
    case 0:
        m_content = buildWelcome();
        break;
    case 1:
        m_content = buildHotkey();
        break;
    default:
        m_content = buildQuestions();
        break;
    }
    m_contentLayout->addWidget(m_content);
    m_dots->setCurrent(m_step);
    // The chips show the answers kept across steps.
    refreshChoices();

    // The illustration changes only with the step.
    const bool wantsCards = m_step == 1;
    const bool hasCards = qobject_cast<FlowStepCards*>(m_illustration) != nullptr;
    const bool checked = m_step == 2;
    auto* preview = qobject_cast<FramedPreview*>(m_illustration);
    // Step 1 wants the step cards. Steps 0 and 2 want the framed preview, unchecked on 0 and
    // checked on 2. Going from 1 to 2 replaces the cards with a checked preview. A rebuild for
    // capture on step 1 keeps the existing cards.
    if (!m_illustration || wantsCards != hasCards || (preview && preview->checked() != checked)) {
        if (m_illustration) {
            m_illustration->hide();
            m_illustration->deleteLater();
        }
        m_illustration =
            wantsCards ? static_cast<QWidget*>(new FlowStepCards()) : new FramedPreview(checked);
        // The right layout holds only two stretches and the illustration. The old illustration
        // widget is deleted separately, above.
        while (m_rightLayout->count() > 0)
            delete m_rightLayout->takeAt(0);
        m_rightLayout->addStretch(1);
        m_rightLayout->addWidget(m_illustration);
        m_rightLayout->addStretch(1);
    }
    focusStep();
    // Fades the new page in over the left column's area from the snapshot, against the background
    // colour, for kFadeMs.
    if (!before.isNull())
        CrossFade::start(m_left->parentWidget(), m_left->geometry(), before,
                         AppTheme::dark().palette.background, kFadeMs);
}

QWidget* OnboardingFlow::buildWelcome() {
    const AppTheme& theme = AppTheme::dark();
    auto* page = new QWidget(m_left);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new IconPill(OverlayIcon::shield, QStringLiteral("Your data stays local"), page), 0,
        Qt::AlignLeft);
    layout->addSpacing(20);
    layout->addWidget(new IridescentText(QStringLiteral("Welcome to Vellaro"),
                                         theme.display(40, QFont::DemiBold), page));
    layout->addSpacing(14);
    layout->addWidget(body(QStringLiteral("Vellaro looks at your screen and your code, then "
                                          "writes the exact prompt your next fix needs."),
                           page));
    layout->addSpacing(22);
    for (const char* line : {"Works with any Code AI — Cursor, Windsurf, Claude Code, Codex",
                             "Remembers your project's history, even across tools",
                             "Only the current request is ever sent for analysis"}) {
        layout->addWidget(checkLine(QString::fromUtf8(line), page));
        layout->addSpacing(10);
    }
    layout->addSpacing(18);
    m_primary = new GradientButton(
        QStringLiteral("Get started"), [this] { goToStep(1); }, {}, true, 44, page);
    // The visible button is 220 wide whatever glow room its margins add.
    m_primary->setFixedWidth(220 + m_primary->contentsMargins().left() +
                             m_primary->contentsMargins().right());
    layout->addWidget(m_primary, 0, Qt::AlignLeft);
    return page;
}

QWidget* OnboardingFlow::buildHotkey() {
    auto* page = new QWidget(m_left);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading(QStringLiteral("Set your hotkey"), 34, page));
    layout->addSpacing(14);
    layout->addWidget(body(QStringLiteral("This shortcut activates Vellaro from any app. Press it "
                                          "to open the overlay and start an analysis."),
                           page));
    layout->addSpacing(26);

    auto* keyRow = new QHBoxLayout();
    keyRow->setSpacing(12);
    m_keycaps = new KeycapBadge(QString(), KeycapSize::medium, page);
    // The keycaps come from the combination currently shown, which may be the outcome's active one
    // rather than the one pressed.
    m_keycaps->setKeys(hotkeyCombo::keyCaps(m_hotkey));
    keyRow->addWidget(m_keycaps);
    keyRow->addWidget(new PillTag(QStringLiteral("Recommended"), false, page));
    keyRow->addStretch(1);
    layout->addLayout(keyRow);
    // Shown only while hotkeyChosen has reported a problem; a new capture clears it.
    if (m_hotkeyProblem) {
        const AppTheme& t = AppTheme::dark();
        layout->addSpacing(10);
        layout->addWidget(
            new PaintedText(*m_hotkeyProblem, t.ui(12.5, {.color = t.palette.warning}), 0, page));
    }
    layout->addSpacing(18);

    // Exactly one of m_capture and m_change exists on this page, depending on the capture mode.
    if (m_capturing) {
        m_capture = new HotkeyCapture([this](const QString& c) { captured(c); },
                                      QStringLiteral("Press any key combination..."), page);
        layout->addWidget(m_capture);
    } else {
        m_change = new GhostButton(
            QStringLiteral("Change hotkey"), [this] { startCapture(); }, 38, page);
        layout->addWidget(m_change, 0, Qt::AlignLeft);
    }
    layout->addSpacing(32);

    m_back = new GhostButton(
        QStringLiteral("Back"), [this] { goToStep(0); }, 48, page);
    m_primary = new GradientButton(
        QStringLiteral("Continue"), [this] { goToStep(2); }, {}, true, 48, page);
    // The same rule as on the welcome page, with a 180-pixel visible width.
    m_primary->setFixedWidth(180 + m_primary->contentsMargins().left() +
                             m_primary->contentsMargins().right());
    layout->addLayout(backAndForward(m_back, m_primary, false));
    return page;
}

QWidget* OnboardingFlow::buildQuestions() {
    const AppTheme& theme = AppTheme::dark();
    auto* page = new QWidget(m_left);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading(QStringLiteral("A few quick questions"), 34, page));
    layout->addSpacing(10);
    layout->addWidget(
        body(QStringLiteral("This helps Vellaro match your experience level and tools."), page));
    layout->addSpacing(24);

    const auto group = [&](const QString& title) {
        layout->addWidget(new PaintedText(
            title, theme.ui(13, {.color = theme.palette.primaryText, .weight = QFont::DemiBold}), 1,
            page));
        layout->addSpacing(10);
    };
    const auto chipRow = [&](const QList<std::pair<QString, std::function<void()>>>& chips) {
        // The chips flow with a gap of 8 and wrap at the column's maximum width.
        auto* flow = new ChipFlow(8, kContentMaxWidth, page);
        for (const auto& [label, action] : chips)
            flow->add(new SelectChip(label, false, action));
        layout->addWidget(flow);
        layout->addSpacing(18);
    };

    group(QStringLiteral("Experience level"));
    QList<std::pair<QString, std::function<void()>>> experience;
    for (const ExperienceChoice& c : kExperienceChoices)
        experience.append(
            {QString::fromUtf8(c.label), [this, v = c.value] { chooseExperience(v); }});
    chipRow(experience);

    group(QStringLiteral("Primary tools"));
    QList<std::pair<QString, std::function<void()>>> tools;
    for (const QString& tool : kTools)
        tools.append({tool, [this, tool] { toggleTool(tool); }});
    chipRow(tools);

    group(QStringLiteral("What you build"));
    QList<std::pair<QString, std::function<void()>>> focus;
    for (const FocusChoice& c : kFocusChoices)
        focus.append({QString::fromUtf8(c.label), [this, v = c.value] { chooseFocus(v); }});
    chipRow(focus);

    group(QStringLiteral("Tone preference"));
    // The segment ids are the enum's names, which chooseTone maps back to a ToneLevel.
    m_toneControl = new SegmentedControl(
        {enumNames::name(ToneLevel::technical), enumNames::name(ToneLevel::explained)},
        {QStringLiteral("Just the facts"), QStringLiteral("Explain a bit")},
        enumNames::name(m_tone),
        [this](const QString& id) { chooseTone(enumNames::fromName<ToneLevel>(id)); }, page);
    layout->addWidget(m_toneControl, 0, Qt::AlignLeft);
    layout->addSpacing(30);

    m_back = new GhostButton(
        QStringLiteral("Back"), [this] { goToStep(1); }, 48, page);
    m_primary = new GradientButton(
        QStringLiteral("Start using Vellaro"),
        [this] { async::startDetached(finish(), "finish onboarding"); }, {}, false, 48, page);
    layout->addLayout(backAndForward(m_back, m_primary, true));

    return page;
}

void OnboardingFlow::refreshChoices() {
    // The step check matters because the other pages also set m_primary. Without it, "Get started"
    // and "Continue" would be disabled until the questions were answered.
    if (m_step != 2 || !m_content)
        return;
    for (const ExperienceChoice& c : kExperienceChoices)
        if (SelectChip* chip = this->chip(QString::fromUtf8(c.label)))
            chip->setSelected(m_experience == c.value);
    for (const QString& tool : kTools)
        if (SelectChip* chip = this->chip(tool))
            chip->setSelected(m_tools.contains(tool));
    for (const FocusChoice& c : kFocusChoices)
        if (SelectChip* chip = this->chip(QString::fromUtf8(c.label)))
            chip->setSelected(m_focus == c.value);
    if (m_toneControl)
        m_toneControl->setSelected(enumNames::name(m_tone));
    if (m_primary)
        m_primary->setButtonEnabled(canFinish());
}

void OnboardingFlow::focusStep() {
    // The keyboard starts on the step's first choice or its way forward.
    if (m_capture)
        m_capture->setFocus();
    else if (SelectChip* first = chip(QString::fromUtf8(kExperienceChoices[0].label)))
        first->setFocus(Qt::OtherFocusReason);
    else if (m_primary)
        m_primary->setFocus(Qt::OtherFocusReason);
}

void OnboardingFlow::showEvent(QShowEvent*) {
    // Focus is applied again once the widget is shown, since the first page was focused during
    // construction, before it was on screen.
    focusStep();
}

void OnboardingFlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::dark().palette.background);
}
