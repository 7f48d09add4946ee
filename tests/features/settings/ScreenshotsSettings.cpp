/*
 * Renders each settings tab in several states and saves window grabs for visual review.
 * SettingsShell sets a user name, builds an AppShell whose settings action creates a SettingsModal
 * over the fixture's file and AI setups, opens the requested tab and pumps events. Each block in
 * saveSettingsScreens makes a fresh shell, drives state through the fixture, the AI setup or page
 * methods, and then saves. Async work is finished with async::runToEnd, and pump lets layout and
 * painting settle before each grab. Blocks are scoped so each shell and its fake servers are
 * destroyed before the next block starts.
 */
#include "ScreenshotsSettings.h"

#include "controls/GhostButtonSmall.h"
#include "controls/QuietScrollArea.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "features/main/ModalBarrier.h"
#include "features/settings/AiServiceSection.h"
#include "features/settings/ApiKeyCard.h"
#include "features/settings/ClearHistoryDialog.h"
#include "features/settings/ProductHealthSettingsCard.h"
#include "features/settings/SettingsGeneralTab.h"
#include "features/settings/SettingsPrivacyTab.h"
#include "features/settings/SettingsProfileTab.h"
#include "features/settings/SettingsShortcutsTab.h"
#include "features/settings/SettingsUpdatesTab.h"
#include "services/stores/LocalSyncOutboxService.h"

#include "FakeAzureServer.h"
#include "FakeGeminiServer.h"
#include "Screenshots.h"
#include "SettingsFixture.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

using screenshots::pump;
using screenshots::save;

namespace {

// The shell with settings open over it, as the main window shows them.
struct SettingsShell {
    SettingsFixture s;
    std::unique_ptr<AppShell> shell;

    explicit SettingsShell(SettingsTab tab) {
        // The name is set before the shell is built so the screens show a named user.
        async::runToEnd(s.state().services().settings.setName(QStringLiteral("Ada"),
                                                              QStringLiteral("Lovelace")));
        shell = std::make_unique<AppShell>(
            s.state(),
            AppShell::Actions{{},
                              {},
                              [this]() -> QWidget* {
                                  return new SettingsModal(s.state(), {&s.files, &s.ai});
                              }},
            nullptr, s.f.clock);
        // A fixed window size keeps every screenshot the same dimensions.
        shell->resize(1100, 720);
        shell->show();
        s.state().openSettings(tab);
        pump(60);
    }
    SettingsModal& modal() const {
        // Valid only once openSettings has put a SettingsModal in the settings layer.
        return *qobject_cast<SettingsModal*>(shell->settingsLayer()->content());
    }
    template <typename Page> Page* page() const { return qobject_cast<Page*>(modal().page()); }
    void scrollTo(QWidget* w) const {
        auto* area = modal().findChild<QuietScrollArea*>();
        area->ensureWidgetVisible(w, 0, 0);
        // Puts the widget's top 34 px below the viewport top; for a widget at y=500 in the
        // content, the scroll value becomes 466.
        area->verticalScrollBar()->setValue(w->mapTo(area->widget(), QPoint()).y() - 34);
        pump(40);
    }
    void writeConfig(const Json& content) {
        QDir().mkpath(QFileInfo(s.configFile()).absolutePath());
        QFile f(s.configFile());
        f.open(QIODevice::WriteOnly);
        // Owner-only permissions; close() flushes the data so the following reload reads the full
        // content.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(QByteArray::fromStdString(content.dump()));
        f.close();
        async::runToEnd(s.ai.reload());
        pump(60);
    }
    // Taken from the window's own backing store, as the screen shows it: QWidget::render
    // misplaces controls that carry a graphics effect inside a scroll area.
    void save(const QString& name) const {
        // Pending events are processed and the shell repainted so the grab shows the latest state.
        pump(80);
        shell->repaint();
        const QImage image = shell->screen()->grabWindow(shell->winId()).toImage();
        image.save(screenshots::pathFor(name));
        qInfo().noquote() << screenshots::pathFor(name);
    }
};

UserProfile sampleProfile() {
    return UserProfile(ExperienceLevel::developer,
                       {QStringLiteral("Cursor"), QStringLiteral("Claude Code")},
                       ProjectFocus::saas, ToneLevel::technical, LocalDateTime::now());
}

} // namespace

void screenshots::saveSettingsScreens() {
    {
        SettingsShell w(SettingsTab::general);
        w.save(QStringLiteral("settings-general"));
        auto* ai = w.page<SettingsGeneralTab>()->aiService();
        w.scrollTo(ai);
        w.save(QStringLiteral("settings-general-ai-unset"));
        // The key goes into the field and is then saved through the setup directly; the field is
        // cleared and the card refreshed so the screen shows the saved state.
        ai->geminiKey()->field()->edit()->setText(QStringLiteral("AIzaSyScreenshot0123456789"));
        async::runToEnd(w.s.ai.saveSecret(AiServiceSetup::Secret::geminiApiKey,
                                          ai->geminiKey()->field()->edit()->text()));
        ai->geminiKey()->field()->edit()->clear();
        async::runToEnd(w.s.ai.setVerifierEndpoint(QStringLiteral("https://res.openai.azure.com")));
        ai->geminiKey()->refresh();
        pump(60);
        w.scrollTo(ai);
        w.save(QStringLiteral("settings-general-ai-set"));
        // Bad input says why.
        ai->verifierKey()->field()->edit()->setText(QStringLiteral("not a key"));
        const Result<void> refused = async::runToEnd(
            w.s.ai.saveSecret(AiServiceSetup::Secret::verifierApiKey, QStringLiteral("not a key")));
        Q_UNUSED(refused);
    }
    {
        SettingsShell w(SettingsTab::shortcuts);
        w.save(QStringLiteral("settings-shortcuts"));
        // Shows the shortcuts tab while it waits for a key combination.
        w.page<SettingsShortcutsTab>()->startCapture();
        w.save(QStringLiteral("settings-shortcuts-capturing"));
    }
    {
        SettingsShell w(SettingsTab::shortcuts);
        // A hotkey problem set on the state renders the refusal message on the shortcuts tab.
        w.s.state().setHotkeyProblem(QStringLiteral(
            "The analysis hotkey ⌘⇧E could not be registered: Another application already uses "
            "this shortcut."));
        w.save(QStringLiteral("settings-shortcuts-refused"));
    }
    {
        SettingsShell w(SettingsTab::general);
        // The profile is saved while on the general tab, then the tab switches to profile so the
        // page shows the saved values.
        async::runToEnd(w.s.state().saveProfile(sampleProfile()));
        w.s.state().setSettingsTab(SettingsTab::profile);
        pump(40);
        w.save(QStringLiteral("settings-profile"));
        w.page<SettingsProfileTab>()->toggleSwatches();
        w.save(QStringLiteral("settings-profile-swatches"));
    }
    {
        SettingsShell w(SettingsTab::privacy);
        w.save(QStringLiteral("settings-privacy-info"));
        async::runToEnd(w.s.state().runHealthCheck()); // no key: critical
        w.save(QStringLiteral("settings-privacy-critical"));
        // With mock mode on, the next health check produces the ok screen.
        w.writeConfig(Json{{"mockMode", true}});
        async::runToEnd(w.s.state().runHealthCheck());
        w.save(QStringLiteral("settings-privacy-ok"));
    }
    {
        testing_support::FakeGeminiServer gemini;
        testing_support::FakeAzureServer azure;
        gemini.start();
        azure.start();
        testing_support::FakeResponse tokens;
        tokens.body = R"({"totalTokens": 3})";
        gemini.http.setResponse(testing_support::FakeGeminiServer::countTokensPath(), tokens);
        // Gemini answers normally while the Azure chat call returns a 500, so the health check
        // produces the warning state.
        azure.http.setResponse(testing_support::FakeAzureServer::chatPath(),
                               testing_support::FakeAzureServer::error(500, "Busy", "busy"));
        SettingsShell w(SettingsTab::privacy);
        LocalSyncOutboxService* outbox = &w.s.state().services().outbox;
        // Three queued sync events leave work pending in the outbox for the backend sync status.
        for (int i = 0; i < 3; ++i)
            outbox->enqueue(SyncEventType::analysisCreated, Json::object());
        w.writeConfig(Json{{"geminiApiKey", "AIzaSyScreenshot0123456789"},
                           {"geminiBaseUrl", gemini.baseUrl().toStdString()},
                           {"azureOpenAiEndpoint", azure.endpoint().toStdString()},
                           {"azureOpenAiApiKey", "azure-screenshot-key"}});
        async::runToEnd(w.s.state().runHealthCheck());
        async::runToEnd(w.s.state().refreshBackendSync());
        w.save(QStringLiteral("settings-privacy-warning"));
        // Twelve saved analyses give the clear dialog something to count; refresh makes the page
        // read them before askToClear.
        w.s.saveAnalyses(12);
        w.page<SettingsPrivacyTab>()->refresh();
        w.page<SettingsPrivacyTab>()->askToClear();
        w.save(QStringLiteral("settings-clear-dialog"));
    }
    {
        SettingsShell w(SettingsTab::updates);
        w.save(QStringLiteral("settings-updates"));
        // Runs an update check so the second grab shows the tab after checking.
        w.page<SettingsUpdatesTab>()->check();
        w.save(QStringLiteral("settings-updates-checked"));
    }
}
