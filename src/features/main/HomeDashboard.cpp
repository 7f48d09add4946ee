/*
 * Builds the home section once in the constructor and refills it from the app state on every
 * change of that state. The constructor lays out a header row (greeting, then either the hotkey
 * reminder or the no-hotkey note), a row of three summary texts with dots between them, the
 * project command center, and a row with the week chart and the recent card. rebuild then reads
 * the settings, the hotkey in force, the whole history and the project state, and pushes them into
 * those widgets. The command center's project actions start coroutines on the state detached, so
 * its callbacks return at once.
 */
#include "features/main/HomeDashboard.h"

#include "app/AppState.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "core/Async.h"
#include "features/main/ProjectCommandCenter.h"
#include "features/main/RecentCard.h"
#include "features/main/WeekCard.h"
#include "models/WeekActivity.h"
#include "platform/HotkeyCombo.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Wraps the state's sync in a task of its own so it can be started detached, the same way
// selectProject's task is.
QCoro::Task<> syncProjects(AppState* state) {
    co_await state->syncDetectedProjects();
}

} // namespace

HomeDashboard::HomeDashboard(AppState& state, OpenEntry openEntry, const Clock& clock,
                             QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_openEntry(std::move(openEntry))
    , m_clock(clock) {
    const AppTheme& t = AppTheme::dark();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 8, 32, 28);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    m_greeting = new PaintedText(QString(), t.display(28, QFont::DemiBold));
    head->addWidget(m_greeting, 1, Qt::AlignBottom);
    const TextStyle hint = t.ui(12, {.color = t.palette.muted});
    auto* press = new PaintedText(QStringLiteral("Press "), hint);
    // Fixed to their natural widths, so the greeting's stretch factor of 1 takes all the spare
    // room and the reminder words stay together at the right.
    press->setFixedWidth(press->sizeHint().width());
    auto* anywhere = new PaintedText(QStringLiteral(" anywhere"), hint);
    anywhere->setFixedWidth(anywhere->sizeHint().width());
    m_keycaps = new KeycapBadge(QString(), KeycapSize::small);
    // These three are shown or hidden together in rebuild, always opposite to m_hotkeyOff, so only
    // one of the two messages is visible.
    m_reminder = {press, m_keycaps, anywhere};
    for (QWidget* w : m_reminder)
        head->addWidget(w, 0, Qt::AlignBottom);
    m_hotkeyOff = new PaintedText(
        QStringLiteral("No global hotkey is active \u2014 see Settings \u2192 Shortcuts"), hint);
    m_hotkeyOff->setFixedWidth(m_hotkeyOff->sizeHint().width());
    head->addWidget(m_hotkeyOff, 0, Qt::AlignBottom);
    column->addLayout(head);
    column->addSpacing(6);

    auto* summary = new QHBoxLayout;
    summary->setSpacing(8);
    // Lays out text, dot, text, dot, text; m_summary holds only the three texts, which rebuild
    // fills by index 0 to 2.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            summary->addWidget(new PaintedText(QStringLiteral("·"), hint));
        m_summary << new PaintedText(QString(), hint);
        summary->addWidget(m_summary.last());
    }
    summary->addStretch(1);
    column->addLayout(summary);
    column->addSpacing(18);

    m_commandCenter = new ProjectCommandCenter(
        {m_openEntry,
         [this](const QString& hash) {
             async::startDetached(m_state.selectProject(hash), "select project");
         },
         [this] { async::startDetached(syncProjects(&m_state), "sync projects"); }});
    column->addWidget(m_commandCenter);
    column->addSpacing(16);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    m_week = new WeekCard;
    m_recent = new RecentCard(m_openEntry);
    cards->addWidget(m_week, 6);
    cards->addWidget(m_recent, 4);
    column->addLayout(cards, 1);

    // Filled once before connecting, so the dashboard shows current data without waiting for the
    // first change signal.
    rebuild();
    QObject::connect(&m_state, &AppState::changed, this, [this] { rebuild(); });
}

QString HomeDashboard::greeting() const {
    return m_greeting->text();
}

QStringList HomeDashboard::summaryParts() const {
    QStringList parts;
    for (const PaintedText* p : m_summary)
        parts << p->text();
    return parts;
}

QString HomeDashboard::hotkeyCombo() const {
    return m_hotkeyCombo;
}

void HomeDashboard::rebuild() {
    const SettingsService& settings = m_state.services().settings;
    // One reading of the clock is passed to every part, so the summary, the week chart and the
    // recent card agree on what today is.
    const LocalDateTime now = m_clock.now();
    const QString firstName = settings.firstName();
    m_greeting->setText(firstName.isEmpty() ? QStringLiteral("Hi there")
                                            : QStringLiteral("Hi, ") + firstName);
    // The combination that works, never one stored but not registered.
    m_hotkeyCombo = m_state.analysisHotkey().value_or(QString());
    m_keycaps->setKeys(hotkeyCombo::keyCaps(m_hotkeyCombo));
    for (QWidget* w : m_reminder)
        w->setVisible(!m_hotkeyCombo.isEmpty());
    m_hotkeyOff->setVisible(m_hotkeyCombo.isEmpty());

    // The history is read once and shared by the summary, the command center, the chart and the
    // recent card.
    const QList<PromptHistoryEntry> history = m_state.allHistory();
    QList<LocalDateTime> dates;
    dates.reserve(history.size());
    for (const PromptHistoryEntry& e : history)
        dates << e.timestamp;
    const ActivitySummary s = ActivitySummary::of(dates, now);
    m_summary[0]->setText(QString::number(s.streak) + QStringLiteral(" day streak"));
    m_summary[1]->setText(QString::number(s.today) + QStringLiteral(" today"));
    m_summary[2]->setText(QString::number(s.total) + QStringLiteral(" total"));
    // Widths are fixed again after each change of text: a count going from 9 to 10 widens its
    // text, and the old fixed width would cut it off.
    for (PaintedText* p : m_summary)
        p->setFixedWidth(p->sizeHint().width());

    ProjectCommandCenter::View view;
    view.projects = m_state.linkedProjects();
    view.selected = m_state.selectedProject();
    view.selectedHash = m_state.selectedProjectHash();
    view.history = history;
    // The intelligence summary is set only when intelligence exists; otherwise the view keeps its
    // default.
    if (const auto& intelligence = m_state.intelligence())
        view.intelligenceSummary = intelligence->summary;
    view.backendSync = m_state.backendSync();
    view.now = now;
    m_commandCenter->setView(view);

    m_week->setDays(WeekActivity::counts(dates, now), WeekActivity::dayLabels(now));
    m_recent->setEntries(history, now);
}
