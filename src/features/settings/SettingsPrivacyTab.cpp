/*
 * Builds the Data & Privacy page from AppState. The consent switch writes through store, so the
 * page refreshes after the write. The flush, export and clear actions start detached coroutines
 * instead. refresh rereads the health report, consent, sync queue summary and history count into
 * the cards. Export writes the history to a file chosen in a save dialog and reports the outcome
 * in a note under the export card.
 */
#include "features/settings/SettingsPrivacyTab.h"

#include "app/AppState.h"
#include "controls/EmberToggle.h"
#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "core/Async.h"
#include "features/settings/ClearHistoryDialog.h"
#include "features/settings/ProductHealthSettingsCard.h"
#include "features/settings/SettingCard.h"
#include "platform/FilePicker.h"
#include "services/stores/HistoryExport.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

namespace {
// E.g. 12 gives "12 entries stored locally".
QString exportDescription(int count) {
    return QString::number(count) + QStringLiteral(" entries stored locally");
}

QString screenDescription(ScreenPictureConsent consent) {
    const QString what = QStringLiteral("Gemini sees what you see; secrets on screen cannot be "
                                        "redacted.");
    // The extra sentence is added only while consent is still ask.
    return consent == ScreenPictureConsent::ask
               ? what + QStringLiteral(" You are asked the first time a picture would go.")
               : what;
}
} // namespace

SettingsPrivacyTab::SettingsPrivacyTab(AppState& state, FilePicker* files, QWidget* parent)
    : SettingsPage(parent)
    , m_state(state)
    , m_files(files) {
    const AppTheme& t = AppTheme::dark();
    m_health = new ProductHealthSettingsCard(m_state.productHealthReport());
    column()->addWidget(m_health);

    // The answer to the overlay's question, changed here at any time.
    m_screen = new EmberToggle(
        m_state.screenPictureConsent() == ScreenPictureConsent::allowed, [this](bool on) {
            store(m_state.setScreenPictureConsent(on ? ScreenPictureConsent::allowed
                                                     : ScreenPictureConsent::declined));
        });
    m_screenCard = new SettingCard(QStringLiteral("Send a picture of your screen"),
                                   screenDescription(m_state.screenPictureConsent()), m_screen);
    column()->addWidget(m_screenCard);

    m_flush = new GhostButtonSmall(QStringLiteral("Ready"), [this] {
        // The state pointer is passed as an argument of the immediately invoked coroutine, so it
        // lives in the coroutine frame. A capture would belong to the temporary lambda, which is
        // destroyed once the coroutine first suspends.
        async::startDetached(
            [](AppState* s) -> QCoro::Task<> { co_await s->flushSyncOutbox(); }(&m_state),
            "flush sync queue");
    });
    m_queue =
        new SettingCard(QStringLiteral("Cloud sync queue"), queueDescription(m_state), m_flush);
    column()->addWidget(m_queue);

    m_exportButton = new GhostButtonSmall(QStringLiteral("Export JSON"), [this] {
        async::startDetached(exportHistory(), "export history");
    });
    m_export = new SettingCard(QStringLiteral("Export history"),
                               exportDescription(int(m_state.allHistory().size())), m_exportButton);
    // Starts empty and hidden; exportHistory shows it after a save is attempted.
    m_exportNote = new PaintedText({}, t.ui(12, {.color = t.palette.accent}), 0);
    m_exportNote->hide();
    m_export->addBelow(m_exportNote);
    column()->addWidget(m_export);

    m_clear = new GhostButtonSmall(QStringLiteral("Clear All"), [this] { askToClear(); });
    m_clear->setDanger();
    column()->addWidget(new SettingCard(QStringLiteral("Clear all history"),
                                        QStringLiteral("This cannot be undone"), m_clear));
    column()->addSpacing(4);
    column()->addWidget(
        new PaintedText(QStringLiteral("Everything stays on your device \u2014 secrets are "
                                       "redacted before any request leaves it."),
                        t.ui(11.5, {.color = t.palette.muted}), 0));
    column()->addStretch(1);
    // Brings the flush label and every description in line with the state as soon as the page is
    // built.
    refresh();
}

QString SettingsPrivacyTab::queueDescription(const AppState& state) {
    const SyncOutboxSummary s = state.syncOutboxSummary();
    // The count adds every state: 2 pending, 5 flushed and 1 failed give 8.
    return s.label() + QStringLiteral(" \u00b7 ") +
           QString::number(s.pendingCount + s.flushedCount + s.failedCount) +
           QStringLiteral(" safe metadata events stored locally");
}

void SettingsPrivacyTab::refresh() {
    m_health->setReport(m_state.productHealthReport());
    m_screen->setValue(m_state.screenPictureConsent() == ScreenPictureConsent::allowed);
    m_screenCard->setDescription(screenDescription(m_state.screenPictureConsent()));
    m_queue->setDescription(queueDescription(m_state));
    // The button reads Ready when nothing is pending; its action flushes either way.
    m_flush->setLabel(m_state.syncOutboxSummary().pendingCount == 0
                          ? QStringLiteral("Ready")
                          : QStringLiteral("Flush local queue"));
    m_export->setDescription(exportDescription(int(m_state.allHistory().size())));
}

QString SettingsPrivacyTab::exportNote() const {
    // A hidden note reads as empty, even if it still holds text from before.
    return m_exportNote->isHidden() ? QString() : m_exportNote->text();
}

QCoro::Task<> SettingsPrivacyTab::exportHistory() {
    // With no picker, export does nothing.
    if (!m_files)
        co_return;
    // The save dialog can stay open while the tab is dropped; the guard prevents writing into a
    // deleted page.
    QPointer<SettingsPrivacyTab> self(this);
    // Taken before the dialog: the file holds what the tab showed when asked.
    const QList<PromptHistoryEntry> entries = m_state.allHistory();
    const std::optional<QString> path = co_await m_files->saveFile(kExportTitle, kExportName);
    if (!path || !self)
        co_return;
    // A cancelled dialog returns early above; otherwise the note turns danger-coloured and shows
    // the error when the write fails.
    const Result<void> written = historyExport::write(*path, entries);
    const AppTheme& t = AppTheme::dark();
    m_exportNote->setStyle(t.ui(12, {.color = written ? t.palette.accent : t.palette.danger}));
    m_exportNote->setText(
        written ? QStringLiteral("Exported %1 entries to %2.").arg(entries.size()).arg(*path)
                : written.error());
    m_exportNote->show();
}

void SettingsPrivacyTab::askToClear() {
    // One question at a time; an answered one is on its way out.
    if (m_dialog && m_dialog->isVisible())
        return;
    m_dialog = ClearHistoryDialog::open(
        window(), int(m_state.allHistory().size()), [state = &m_state](bool yes) {
            if (yes)
                async::startDetached(state->clearAllHistory(), "clear history");
        });
}
