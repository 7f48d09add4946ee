/*
 * Drives the AI service part of the settings modal through real widget clicks, then checks what
 * ends up in the config file, the platform config, the keyring, the health report and a second
 * overlay engine. Each test builds a SettingsFixture and calls open() to reach the general tab's
 * AiServiceSection. It then types into ApiKeyCard fields and clicks their save buttons. Saves
 * finish asynchronously, so each test waits with waitUntil before it reads files or AiServiceSetup
 * sources. The last test joins a second engine through a ChannelRouter so that a saved key reaches
 * it through a config-changed notification.
 */
#include "app/AiServiceSetup.h"
#include "app/WindowIpc.h"
#include "controls/EmberToggle.h"
#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "controls/TextLinkButton.h"
#include "core/Async.h"
#include "features/main/AuthField.h"
#include "features/overlay/ServiceStatusDot.h"
#include "features/settings/AiServiceSection.h"
#include "features/settings/ApiKeyCard.h"
#include "features/settings/ConfigTextCard.h"
#include "features/settings/HealthStatusPill.h"
#include "features/settings/ProductHealthSettingsCard.h"
#include "features/settings/SettingsGeneralTab.h"
#include "features/settings/SettingsPrivacyTab.h"
#include "platform/ChannelRouter.h"
#include "platform/ConfigStore.h"

#include "FakeGeminiServer.h"
#include "MemorySecretStore.h"
#include "SettingsFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Fixed key value used both for saving and as a search needle: any widget text that contains it
// means the secret is visible in the UI.
const QString kKey = QStringLiteral("AIzaSyTest-key_0123456789");

void click(QWidget* w) {
    // A fatal assertion inside a helper returns only from the helper, so a null widget fails the
    // test but the caller keeps going.
    ASSERT_NE(w, nullptr);
    // Presses at the centre of the widget's rect so the click lands inside the control.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Gives a default Json when the file cannot be opened or its contents do not parse, so checks made
// after a removal still have a value to inspect.
Json readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    return json::parse(f.readAll().toStdString()).value_or(Json());
}

void writeConfig(const QString& path, const Json& content) {
    // Creates the parent directory first so the write also works in a fresh fixture directory; the
    // whole file is replaced with the dumped JSON.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromStdString(content.dump()));
}

// Every text a user could see or a screen reader could read in the widget tree.
QStringList visibleTexts(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        out << w->accessibleName() << w->toolTip();
        // Both text() and displayText() are collected because in Password echo mode the displayed
        // text is masked, and the key must not appear in either.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            out << edit->text() << edit->displayText();
        // PaintedText draws its own string, so its text is not reached through the accessible name
        // or tooltip and is read here.
        if (auto* text = qobject_cast<PaintedText*>(w))
            out << text->text();
    }
    return out;
}

class AiServiceSettingsTest : public testing::Test {
protected:
    // Caches the general tab and its AI section from the fixture's modal; the fatal assertions
    // here stop only open() itself.
    void open() {
        modal = s.modal();
        general = qobject_cast<SettingsGeneralTab*>(modal->page());
        ASSERT_NE(general, nullptr);
        ASSERT_NE(general->aiService(), nullptr);
        ai = general->aiService();
    }
    ApiKeyCard* key() const { return ai->geminiKey(); }
    // Sets the text directly rather than sending keystrokes, then clicks the card's own save
    // button so the card's validation and save run as they do for a user.
    void typeAndSave(ApiKeyCard* card, const QString& text) {
        card->field()->edit()->setText(text);
        click(card->saveButton());
    }

    SettingsFixture s;
    // The test owns the modal; general and ai are non-owning pointers into it, valid only while
    // modal is alive.
    std::unique_ptr<SettingsModal> modal;
    SettingsGeneralTab* general = nullptr;
    AiServiceSection* ai = nullptr;
};

TEST_F(AiServiceSettingsTest, SavedKeyGoesToAPrivateFileAndIsNeverShownAgain) {
    open();
    // Before any save the entry row is shown with password echo and the saved row is hidden.
    EXPECT_FALSE(key()->entryRow()->isHidden());
    EXPECT_TRUE(key()->savedRow()->isHidden());
    EXPECT_EQ(key()->field()->edit()->echoMode(), QLineEdit::Password);
    typeAndSave(key(), kKey);
    // The save is asynchronous; the saved row appearing marks its completion, after which file,
    // source and platform config are checked.
    ASSERT_TRUE(waitUntil([&] { return !key()->savedRow()->isHidden(); }));
    EXPECT_TRUE(key()->entryRow()->isHidden());
    EXPECT_EQ(readJson(s.configFile())["geminiApiKey"], kKey.toStdString());
    // Masks the group and other read/write bits; a result of 0 means only the owner can read or
    // write the file.
    EXPECT_EQ(QFile(s.configFile()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    EXPECT_EQ(s.ai.source(AiServiceSetup::Secret::geminiApiKey),
              AiServiceSetup::Source::configFile);
    EXPECT_EQ(s.f.platform.config.geminiApiKey, kKey);
    // Scans the whole modal, not just the key card, for any text that still holds the key.
    for (const QString& text : visibleTexts(modal.get()))
        EXPECT_FALSE(text.contains(kKey)) << text.toStdString();

    // Replace shows an empty field again, never the stored key.
    click(key()->replaceLink());
    EXPECT_FALSE(key()->entryRow()->isHidden());
    EXPECT_TRUE(key()->field()->edit()->text().isEmpty());

    s.ai.onChanged = [] {};
    click(key()->removeLink());
    // Removal is also asynchronous; the saved row hiding again marks when the key has left both
    // the file and the platform config.
    ASSERT_TRUE(waitUntil([&] { return key()->savedRow()->isHidden(); }));
    EXPECT_FALSE(readJson(s.configFile()).contains("geminiApiKey"));
    EXPECT_TRUE(s.f.platform.config.geminiApiKey.isEmpty());
}

TEST_F(AiServiceSettingsTest, BadInputIsRefusedAndKeepsWhatWasStored) {
    // Writes a model first so the test can show that refused input leaves earlier stored values
    // untouched.
    writeConfig(s.configFile(), Json{{"geminiModel", "gemini-2.5-flash"}});
    // Reload makes AiServiceSetup read the file written above before the modal is built.
    await(s.ai.reload());
    open();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<QString()> problem;
    };
    // Each case pairs an action with the card whose problem text must become non-empty; the
    // line-break case carries a CR LF pair inside the key.
    const Case cases[] = {
        {"key with a space", [&] { typeAndSave(key(), QStringLiteral("two words")); },
         [&] { return key()->problem(); }},
        {"key with a line break", [&] { typeAndSave(key(), QStringLiteral("abc\r\nX-Evil: 1")); },
         [&] { return key()->problem(); }},
        {"empty key", [&] { typeAndSave(key(), QString()); }, [&] { return key()->problem(); }},
        {"model with a path",
         [&] {
             ai->model()->field()->edit()->setText(QStringLiteral("../../admin"));
             click(ai->model()->saveButton());
         },
         [&] { return ai->model()->problem(); }},
        {"endpoint without TLS",
         [&] {
             ai->verifierEndpoint()->field()->edit()->setText(QStringLiteral("http://example.com"));
             click(ai->verifierEndpoint()->saveButton());
         },
         [&] { return ai->verifierEndpoint()->problem(); }},
    };
    for (const Case& c : cases) {
        c.act();
        // EXPECT rather than ASSERT so every case is tried and reported even if one fails.
        EXPECT_TRUE(waitUntil([&] { return !c.problem().isEmpty(); })) << c.what;
    }
    // After all refusals the file holds only the pre-written model: no key and no endpoint.
    const Json file = readJson(s.configFile());
    EXPECT_FALSE(file.contains("geminiApiKey"));
    EXPECT_FALSE(file.contains("azureOpenAiEndpoint"));
    EXPECT_EQ(file["geminiModel"], "gemini-2.5-flash");
}

TEST_F(AiServiceSettingsTest, ModelAndEndpointAreStored) {
    int told = 0;
    // Counts onChanged calls; the two successful saves below must give exactly 2.
    s.ai.onChanged = [&] { ++told; };
    open();
    ai->model()->field()->edit()->setText(QStringLiteral("gemini-2.0-pro"));
    click(ai->model()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return s.f.platform.config.geminiModel == "gemini-2.0-pro"; }));
    ai->verifierEndpoint()->field()->edit()->setText(
        QStringLiteral("https://res.openai.azure.com"));
    click(ai->verifierEndpoint()->saveButton());
    ASSERT_TRUE(waitUntil(
        [&] { return s.f.platform.config.azureOpenAiEndpoint == "https://res.openai.azure.com"; }));
    EXPECT_EQ(told, 2);
    // An empty endpoint takes the verifier out again.
    ai->verifierEndpoint()->field()->edit()->setText(QString());
    click(ai->verifierEndpoint()->saveButton());
    // Saving an empty endpoint clears it from the platform config and drops the key from the file
    // entirely.
    ASSERT_TRUE(waitUntil([&] { return s.f.platform.config.azureOpenAiEndpoint.isEmpty(); }));
    EXPECT_FALSE(readJson(s.configFile()).contains("azureOpenAiEndpoint"));
}

TEST_F(AiServiceSettingsTest, HealthFollowsASavedKeyAndMockMode) {
    testing_support::FakeGeminiServer gemini;
    ASSERT_TRUE(gemini.start());
    testing_support::FakeResponse tokens;
    // The fake Gemini server answers the count-tokens call with a small valid body, so a health
    // check with a key sees a working service.
    tokens.body = R"({"totalTokens": 3})";
    gemini.http.setResponse(testing_support::FakeGeminiServer::countTokensPath(), tokens);
    writeConfig(s.configFile(), Json{{"geminiBaseUrl", gemini.baseUrl().toStdString()}});
    await(s.ai.reload());
    await(s.state().runHealthCheck());
    // With the base URL set but no key, the health check reports Gemini as unconfigured.
    EXPECT_EQ(s.state().health().gemini, ServiceStatus::unconfigured);

    // Opening on privacy and then on general leaves the modal on the general tab for open().
    s.state().openSettings(SettingsTab::privacy);
    s.state().openSettings(SettingsTab::general);
    open();
    typeAndSave(key(), kKey);
    ASSERT_TRUE(waitUntil([&] { return s.state().health().gemini == ServiceStatus::healthy; }));
    // At least one count-tokens request shows the healthy status came from a real call to the fake
    // server.
    EXPECT_GE(gemini.http.requestCount(testing_support::FakeGeminiServer::countTokensPath()), 1);

    click(ai->mockMode());
    // Turning mock mode on takes Gemini out of use, so its status becomes notUsed, and the flag is
    // written to both file and platform config.
    ASSERT_TRUE(waitUntil([&] { return s.state().health().gemini == ServiceStatus::notUsed; }));
    EXPECT_TRUE(ai->mockMode()->value());
    EXPECT_EQ(readJson(s.configFile())["mockMode"], true);
    EXPECT_TRUE(s.f.platform.config.mockMode);

    // The privacy tab's card shows the new report.
    s.state().setSettingsTab(SettingsTab::privacy);
    auto* privacy = qobject_cast<SettingsPrivacyTab*>(modal->page());
    ASSERT_NE(privacy, nullptr);
    // The first pill of the privacy tab's health card reflects mock mode.
    EXPECT_EQ(privacy->healthCard()->pills().at(0)->item().title, "AI analysis: Mock mode");
    EXPECT_EQ(privacy->healthCard()->readiness(), "Ready");
}

TEST_F(AiServiceSettingsTest, EnvironmentOverridesAreNamedNotOffered) {
    // Environment values take precedence over the file: the key card shows neither entry nor saved
    // row, names the variable instead, and the mock toggle is disabled.
    s.env->values.insert("VELLARO_GEMINI_API_KEY", "from-env");
    s.env->values.insert("VELLARO_MOCK_MODE", "0");
    await(s.ai.reload());
    open();
    EXPECT_EQ(s.ai.source(AiServiceSetup::Secret::geminiApiKey),
              AiServiceSetup::Source::environment);
    EXPECT_TRUE(key()->description().contains("VELLARO_GEMINI_API_KEY"));
    EXPECT_TRUE(key()->entryRow()->isHidden());
    EXPECT_TRUE(key()->savedRow()->isHidden());
    EXPECT_FALSE(ai->mockMode()->isEnabled());
    EXPECT_TRUE(ai->mockCard()->description().contains("VELLARO_MOCK_MODE"));
}

TEST_F(AiServiceSettingsTest, KeyringKeepsTheKeyWhenThereIsOne) {
    // The fixture takes ownership through reset; the raw pointer is kept only to inspect entries.
    auto* keyring = new MemorySecretStore;
    s.f.platform.secrets.reset(keyring);
    open();
    typeAndSave(key(), kKey);
    ASSERT_TRUE(waitUntil([&] { return !key()->savedRow()->isHidden(); }));
    EXPECT_EQ(keyring->entries.value("geminiApiKey"), kKey);
    const Json file = readJson(s.configFile());
    EXPECT_FALSE(file.contains("geminiApiKey"));
    // The config file records by name which secrets live in the keyring, not their values.
    EXPECT_EQ(file["keyring"], Json::array({"geminiApiKey"}));
    EXPECT_EQ(s.ai.source(AiServiceSetup::Secret::geminiApiKey), AiServiceSetup::Source::keyring);
    EXPECT_TRUE(key()->description().contains("keyring"));
    // A fresh start reads it back from the keyring.
    s.f.platform.config = AppConfig();
    await(s.ai.reload());
    EXPECT_EQ(s.f.platform.config.geminiApiKey, kKey);

    click(key()->removeLink());
    ASSERT_TRUE(waitUntil([&] { return keyring->entries.isEmpty(); }));
    // Removing the key empties the keyring and drops the keyring list from the file.
    EXPECT_FALSE(readJson(s.configFile()).contains("keyring"));
}

TEST_F(AiServiceSettingsTest, WithoutAKeyringTheKeyGoesToThePrivateFile) {
    auto* keyring = new MemorySecretStore;
    // An unavailable keyring makes the verifier key fall back to the owner-only config file with
    // no keyring list.
    keyring->available = false;
    s.f.platform.secrets.reset(keyring);
    open();
    typeAndSave(ai->verifierKey(), kKey);
    ASSERT_TRUE(waitUntil([&] { return !ai->verifierKey()->savedRow()->isHidden(); }));
    EXPECT_EQ(readJson(s.configFile())["azureOpenAiApiKey"], kKey.toStdString());
    EXPECT_FALSE(readJson(s.configFile()).contains("keyring"));
    EXPECT_EQ(s.ai.source(AiServiceSetup::Secret::verifierApiKey),
              AiServiceSetup::Source::configFile);
}

TEST_F(AiServiceSettingsTest, TheOverlaysStatusDotFollowsAKeySavedInTheSettings) {
    testing_support::FakeGeminiServer gemini;
    ASSERT_TRUE(gemini.start());
    testing_support::FakeResponse tokens;
    tokens.body = R"({"totalTokens": 3})";
    gemini.http.setResponse(testing_support::FakeGeminiServer::countTokensPath(), tokens);
    writeConfig(s.configFile(), Json{{"geminiBaseUrl", gemini.baseUrl().toStdString()}});

    // The overlay's engine: a platform and services of its own over the same configuration.
    ShellFixture overlay([&](Platform& p) {
        auto env = std::make_unique<MapEnvironment>();
        env->values = s.env->values;
        p.environment = std::move(env);
    });
    // The services getter is evaluated lazily, so the setup always reaches the overlay fixture's
    // current services.
    AiServiceSetup overlaySetup(overlay.platform, [&] { return overlay.services.get(); });
    await(overlaySetup.reload());
    await(overlay.state().runHealthCheck());
    // With no key yet, forHealth returns no dot for the overlay.
    EXPECT_FALSE(serviceStatusDot::forHealth(overlay.state().health()).has_value());

    ChannelRouter channels;
    QObject overlayEngine;
    // The overlay channel handler reloads the overlay's setup whenever it receives a
    // config-changed message.
    channels.setHandler(windowIpc::kOverlayChannel, &overlayEngine,
                        windowIpc::overlayHandler(overlay.state(), {}, [&] {
                            async::startDetached(overlaySetup.reload(), "configuration");
                        }));
    // The chain under test: saveSecret triggers onChanged, which sends notifyConfigChanged through
    // the router; the overlay handler then reloads, and the overlay reaches a healthy status.
    s.ai.onChanged = [&] {
        async::startDetached(windowIpc::notifyConfigChanged(channels), "configuration");
    };
    // Saves through AiServiceSetup directly, without the settings widgets.
    ASSERT_TRUE(await(s.ai.saveSecret(AiServiceSetup::Secret::geminiApiKey, kKey)).ok());
    ASSERT_TRUE(
        waitUntil([&] { return overlay.state().health().gemini == ServiceStatus::healthy; }));
    const auto dot = serviceStatusDot::forHealth(overlay.state().health());
    ASSERT_TRUE(dot.has_value());
    EXPECT_EQ(dot->tooltip, "All services healthy");
    EXPECT_EQ(overlay.platform.config.geminiApiKey, kKey);
}

} // namespace
