/*
 * Saves screenshots of the history and quick templates sections in several states. The analysis
 * helper builds history entries whose request, status, audit and trace fields cycle with the
 * index. These are timed back from the fixture clock and either carry every optional line or none.
 * Each scene gets its own Shell, so its fixture starts empty: entries and favourites are added
 * first, then the shell is opened and a section chosen. Filters, search text, template chips,
 * bindings and hotkey refusals are then changed on the live screen, and a picture is saved after
 * each change.
 */
#include "ScreenshotsHistory.h"

#include "controls/SelectChip.h"
#include "core/Async.h"
#include "features/main/HistoryScreen.h"
#include "features/main/QuickTemplatesScreen.h"
#include "services/stores/FavoritesService.h"
#include "services/stores/TemplateBindingsService.h"

#include "Screenshots.h"

#include <QLineEdit>
#include <QTest>

using screenshots::save;
using screenshots::Shell;

namespace {

constexpr qint64 kDay = 24 * 60;

// Five requests and five improved prompts; entry i uses the pair at i % 5.
const char* const kRequests[] = {
    "Fix the cart total rounding on checkout", "Add retry to the webhook handler",
    "Why does the sidebar flicker on resize?", "Write tests for the invoice parser",
    "Tighten the button contrast in dark mode"};
const char* const kImproved[] = {
    "In src/cart/total.ts, round each line item with Math.round(cents) before summing, and "
    "cover the 0.1 + 0.2 case in cart.test.ts. Keep the currency helpers in src/money as they "
    "are, and do not touch the checkout API: its contract is shared with the mobile app and "
    "the invoice service.",
    "Wrap the POST in webhooks/deliver.go with the existing backoff helper; retry 3 times.",
    "Debounce the ResizeObserver callback in Sidebar.tsx and keep the width in a ref.",
    "Add table tests for parseInvoice in invoice_test.py covering empty lines and totals.",
    "Raise the contrast of .btn-secondary in theme.css to 4.5:1 against the dark surface."};

// An analysis with every line a card can show, or with none of them.
PromptHistoryEntry analysis(int i, qint64 minutesAgo, const QString& project, bool rich,
                            const LocalDateTime& now) {
    PromptHistoryEntry e;
    e.projectPathHash = project;
    e.roughPrompt = QString::fromLatin1(kRequests[i % 5]);
    e.improvedPrompt = QString::fromLatin1(kImproved[i % 5]);
    // Minutes become microseconds: 12 minutes ago gives addMicros(-720 000 000).
    e.timestamp = now.addMicros(-minutesAgo * 60'000'000);
    // A plain entry stops here, without quality, audit or trace lines.
    if (!rich)
        return e;
    const char* statuses[] = {"passed", "warning", "failed", "odd"};
    // Quality status cycles through four values by i % 4, and only the "warning" one (i % 4 == 1)
    // gets a summary. "odd" is a status outside the three usual values.
    e.qualityStatus = QString::fromLatin1(statuses[i % 4]);
    if (i % 4 == 1)
        e.qualitySummary = QStringLiteral("One named file is not in the project");
    const char* audits[] = {"clean", "warning", "risk"};
    // Audit status cycles by i % 3, and only "risk" (i % 3 == 2) gets a summary.
    e.auditStatus = QString::fromLatin1(audits[i % 3]);
    if (i % 3 == 2)
        e.auditSummary = QStringLiteral("2 hard-coded keys in config/dev.env");
    AnalysisTrace trace;
    // Files read run from 1 to 6 as i goes around i % 6. Odd indices are verified and even ones
    // skipped.
    trace.filesRead = 1 + i % 6;
    trace.verificationStatus = i % 2 ? QStringLiteral("verified") : QStringLiteral("skipped");
    e.trace = trace;
    return e;
}

void saveHistory() {
    {
        Shell s;
        s.open();
        s.f.state().setShellSection(ShellSection::history);
        save(*s.shell, QStringLiteral("history-empty"));
    }
    {
        Shell s;
        HistoryService& history = s.f.state().services().history;
        const LocalDateTime now = s.f.clock.now();
        // A plain entry from 26 hours ago, under a short project key.
        history.add(analysis(3, 26 * 60, QStringLiteral("ab12"), false, now));
        history.add(analysis(1, 3 * 60, QStringLiteral("9f3c0e11d2b7"), true, now));
        const PromptHistoryEntry top = analysis(0, 12, QStringLiteral("c0ffee42aa19"), true, now);
        history.add(top);
        // The same entry that was added is toggled, so the card at the top shows as a favourite.
        s.f.state().services().favorites.toggle(top);
        // Entries are stored before the shell opens, so the first build already shows them.
        s.open();
        s.f.state().setShellSection(ShellSection::history);
        save(*s.shell, QStringLiteral("history-three-one-favorite"));
    }
    Shell s;
    HistoryService& history = s.f.state().services().history;
    const LocalDateTime now = s.f.clock.now();
    // Five a project at most: eight projects, over the last twelve days.
    for (int i = 0; i < 40; ++i) {
        const PromptHistoryEntry e = analysis(
            i, (40 - i) * 7 * 60 + 11, QStringLiteral("%1e4b7c2d9").arg(i % 8), i % 3 != 1, now);
        history.add(e);
        if (i % 7 == 0)
            s.f.state().services().favorites.toggle(e);
    }
    s.open();
    s.f.state().setShellSection(ShellSection::history);
    auto* screen = qobject_cast<HistoryScreen*>(s.shell->sectionBody());
    save(*s.shell, QStringLiteral("history-forty"));
    const std::pair<HistoryFilter, const char*> filters[] = {
        {HistoryFilter::today, "history-filter-today"},
        {HistoryFilter::week, "history-filter-week"},
        {HistoryFilter::favorites, "history-filter-favorites"},
        {HistoryFilter::all, "history-filter-all"}};
    for (const auto& [filter, name] : filters) {
        screen->setFilter(filter);
        // Each filter is set on the live screen and saved under its own name. The last one, all,
        // puts the full list back before the searches.
        save(*s.shell, QString::fromLatin1(name));
    }
    screen->searchField()->setFocus();
    // The search text is upper case with a trailing space, and is saved as typed.
    screen->searchField()->setText(QStringLiteral("WEBHOOK "));
    save(*s.shell, QStringLiteral("history-search-webhook"));
    screen->searchField()->setText(QStringLiteral("kubernetes"));
    save(*s.shell, QStringLiteral("history-search-no-result"));
}

void saveTemplates() {
    Shell s;
    s.open();
    s.f.state().setShellSection(ShellSection::templates);
    auto* screen = qobject_cast<QuickTemplatesScreen*>(s.shell->sectionBody());
    save(*s.shell, QStringLiteral("templates-empty"));
    // Clicking the third chip opens the capture box for the capturing picture.
    QTest::mouseClick(screen->templateChips().at(2), Qt::LeftButton);
    save(*s.shell, QStringLiteral("templates-capturing"));

    const std::pair<const char*, const char*> bound[] = {
        {"security", "⌃⌥S"}, {"accessibility", "⌘⇧1"}, {"visual", "⌥⇧P"}};
    TemplateBindingsService& bindings = *s.f.state().services().templateBindings;
    for (const auto& [id, combo] : bound)
        async::runToEnd(bindings.bind(QString::fromUtf8(id), QString::fromUtf8(combo)));
    s.f.state().setShellSection(ShellSection::home);
    // Leaving and returning to the section shows the templates screen again after the three binds.
    s.f.state().setShellSection(ShellSection::templates);
    save(*s.shell, QStringLiteral("templates-three-bindings"));
    s.f.state().setHotkeyProblems(
        std::nullopt, {{QStringLiteral("security"),
                        QStringLiteral("Another application already uses this shortcut.")}});
    save(*s.shell, QStringLiteral("templates-one-refused"));
}

} // namespace

void saveHistoryAndTemplateScreenshots() {
    // The two groups run one after the other, each over fixtures of its own.
    saveHistory();
    saveTemplates();
}
