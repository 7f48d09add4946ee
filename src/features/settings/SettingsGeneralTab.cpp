/*
 * Builds the General page as a column of setting cards. Most controls write through
 * SettingsService via store, so the page refreshes once the write finishes. Launch at login
 * instead goes through AppState in a detached coroutine; its error text is kept and shown as that
 * card's description. refresh reloads every control from the stored settings and state.
 */
#include "features/settings/SettingsGeneralTab.h"

#include "app/AppState.h"
#include "controls/EmberToggle.h"
#include "controls/SegmentedControl.h"
#include "core/Async.h"
#include "features/settings/AiServiceSection.h"
#include "features/settings/SettingCard.h"
#include "features/settings/SettingsDropDown.h"
#include "services/stores/SettingsService.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Values and labels are paired by index: the drop-down shows kRetentionLabels[i] for
// kRetentionValues[i].
const QStringList kRetentionValues = {QStringLiteral("30d"), QStringLiteral("90d"),
                                      QStringLiteral("forever")};
const QStringList kRetentionLabels = {QStringLiteral("30 days"), QStringLiteral("90 days"),
                                      QStringLiteral("Forever")};
} // namespace

SettingsGeneralTab::SettingsGeneralTab(AppState& state, AiServiceSetup* aiService, QWidget* parent)
    : SettingsPage(parent)
    , m_state(state) {
    SettingsService& settings = m_state.services().settings;
    m_theme = new SegmentedControl(
        {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")},
        {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")},
        settings.themeMode(),
        [this, &settings](const QString& v) { store(settings.setThemeMode(v)); });
    column()->addWidget(new SettingCard(QStringLiteral("Theme"), {}, m_theme));

    m_launch = new EmberToggle(m_state.launchesAtLogin(), [this](bool on) {
        // Not routed through store: the coroutine needs the write's Result to record a failure
        // message before refreshing itself.
        async::startDetached(changeLaunchAtLogin(on), "launch at login");
    });
    m_launchCard = new SettingCard(QStringLiteral("Launch at login"), {}, m_launch);
    column()->addWidget(m_launchCard);

    m_retention = new SettingsDropDown(
        kRetentionValues, kRetentionLabels, settings.historyRetention(),
        [this, &settings](const QString& v) { store(settings.setHistoryRetention(v)); });
    column()->addWidget(new SettingCard(QStringLiteral("History retention"), {}, m_retention));

    addSectionLabel(QStringLiteral("EXPERIMENTAL"));
    m_grounding = new EmberToggle(settings.visualGrounding(), [this, &settings](bool on) {
        store(settings.setVisualGrounding(on));
    });
    column()->addWidget(
        new SettingCard(QStringLiteral("Visual grounding"),
                        QStringLiteral("Annotates screenshots when it finds an issue"), m_grounding,
                        QStringLiteral("EXPERIMENTAL")));
    m_autoDetect = new EmberToggle(settings.autoDetectStack(), [this, &settings](bool on) {
        store(settings.setAutoDetectStack(on));
    });
    column()->addWidget(new SettingCard(QStringLiteral("Auto-detect stack"), {}, m_autoDetect));
    // A window cannot be kept out of recordings on X11: the switch stays off and says why
    // rather than promise a protection that does not exist.
    m_stealth = new EmberToggle(false, {});
    m_stealth->setEnabled(false);
    m_stealth->setToolTip(kStealthUnavailable);
    m_stealthCard = new SettingCard(QStringLiteral("Stealth mode"),
                                    QStringLiteral("Hidden from screen sharing and recordings. ") +
                                        kStealthUnavailable,
                                    m_stealth);
    column()->addWidget(m_stealthCard);

    // Without a set-up object m_ai stays null, and refresh skips it.
    if (aiService) {
        addSectionLabel(QStringLiteral("AI SERVICE"));
        m_ai = new AiServiceSection(*aiService);
        column()->addWidget(m_ai);
    }
    column()->addStretch(1);
}

void SettingsGeneralTab::refresh() {
    const SettingsService& settings = m_state.services().settings;
    m_theme->setSelected(settings.themeMode());
    m_launch->setValue(m_state.launchesAtLogin());
    // The description is the last failure text: empty, and so hidden, before any attempt and after
    // a success.
    m_launchCard->setDescription(m_launchProblem);
    m_retention->setSelected(settings.historyRetention());
    m_grounding->setValue(settings.visualGrounding());
    m_autoDetect->setValue(settings.autoDetectStack());
    if (m_ai)
        m_ai->refresh();
}

QCoro::Task<> SettingsGeneralTab::changeLaunchAtLogin(bool on) {
    // The page can be deleted while the await is pending (pages are dropped on a tab switch). The
    // guard stops the coroutine from touching members after that.
    QPointer<SettingsGeneralTab> self(this);
    AppState& state = m_state;
    const Result<void> done = co_await state.setLaunchAtLogin(on);
    if (!self)
        co_return;
    // A success clears any earlier problem; a failure stores its error text for refresh to show.
    m_launchProblem = done ? QString() : done.error();
    refresh();
}
