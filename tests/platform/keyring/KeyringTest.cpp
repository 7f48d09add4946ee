/*
 * Runs the secret-storage paths against a real keyring on a private session bus, or against a bus
 * with no keyring, as chosen by VELLARO_WITH_KEYRING at build time. Expectations branch on
 * kWithKeyring. KeyringPlatform builds a Platform with a temporary config home and a
 * KeychainSecretStore under a fresh random service name. The tests cover the store's own read,
 * write and remove, AiServiceSetup saving the API key to the keyring or to the private config
 * file, and sessionSecretStore falling back to an owner-only file per session.
 */
#include "app/AiServiceSetup.h"
#include "platform/ConfigStore.h"
#include "platform/FallbackSecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "platform/Platform.h"

#include "KeyringSession.h"
#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using testing_support::await;

// One test program with a keyring on its private bus, one with a bus but no keyring: a
// process keeps the bus connection it first made.
#ifndef VELLARO_WITH_KEYRING
#error "VELLARO_WITH_KEYRING must be 0 or 1"
#endif
// Turns the build flag into a bool so that tests can compare it with results directly.
constexpr bool kWithKeyring = VELLARO_WITH_KEYRING;

namespace {

// Registering at static initialisation sets up the bus session before any test runs, and gtest
// takes ownership of the KeyringSession.
[[maybe_unused]] testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new KeyringSession(kWithKeyring));

const QString kKey = QStringLiteral("AIzaSyKeyringTest_0123456789");

// A missing or unparsable file yields a null Json, so the contains() check on it stays false.
Json readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    return json::parse(f.readAll().toStdString()).value_or(Json());
}

// A platform of its own: the configuration in a private XDG_CONFIG_HOME, the real keyring
// store under a service name no other run uses.
struct KeyringPlatform {
    QTemporaryDir config;
    Platform platform;
    KeychainSecretStore* keyring = nullptr;
    std::unique_ptr<AiServiceSetup> ai;

    KeyringPlatform() {
        auto env = std::make_unique<MapEnvironment>();
        env->values.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        platform.environment = std::move(env);
        auto store = std::make_unique<KeychainSecretStore>(
            QStringLiteral("VellaroTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The raw pointer stays valid because platform owns the store for the fixture's whole
        // lifetime.
        keyring = store.get();
        platform.secrets = std::move(store);
        ai = std::make_unique<AiServiceSetup>(platform, [] { return nullptr; });
    }
    QString configFile() const { return QDir(config.path()).filePath("vellaro/config.json"); }
};

TEST(Keyring, StoreReadsWritesAndRemovesOnlyWithAKeyring) {
    KeyringPlatform s;
    const Result<void> written = await(s.keyring->write(QStringLiteral("geminiApiKey"), kKey));
    EXPECT_EQ(written.ok(), kWithKeyring) << written.error().toStdString();
    const Result<std::optional<QString>> read =
        await(s.keyring->read(QStringLiteral("geminiApiKey")));
    // Without a keyring, the read fails with a message that is not empty and does not reveal the
    // key.
    if (!kWithKeyring) {
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.error().isEmpty());
        EXPECT_FALSE(read.error().contains(kKey));
        return;
    }
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), kKey);
    EXPECT_TRUE(await(s.keyring->remove(QStringLiteral("geminiApiKey"))).ok());
    const auto gone = await(s.keyring->read(QStringLiteral("geminiApiKey")));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone.value().has_value());
    // Removing what is not there is no error.
    EXPECT_TRUE(await(s.keyring->remove(QStringLiteral("geminiApiKey"))).ok());
}

TEST(Keyring, SavedKeyGoesToTheKeyringElseToThePrivateFile) {
    KeyringPlatform s;
    const Result<void> saved = await(s.ai->saveSecret(AiServiceSetup::Secret::geminiApiKey, kKey));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    QFile file(s.configFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Wherever the key went, the config file is not readable by group or others.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(bytes.contains(kKey.toUtf8()), !kWithKeyring);
    EXPECT_EQ(s.ai->source(AiServiceSetup::Secret::geminiApiKey),
              kWithKeyring ? AiServiceSetup::Source::keyring : AiServiceSetup::Source::configFile);

    // The next start finds the key where it went.
    s.platform.config = AppConfig();
    await(s.ai->reload());
    EXPECT_EQ(s.platform.config.geminiApiKey, kKey);

    // The environment still wins over both.
    static_cast<MapEnvironment&>(*s.platform.environment)
        .values.insert(QStringLiteral("VELLARO_GEMINI_API_KEY"), QStringLiteral("from-env"));
    await(s.ai->reload());
    EXPECT_EQ(s.platform.config.geminiApiKey, "from-env");
    static_cast<MapEnvironment&>(*s.platform.environment)
        .values.remove(QStringLiteral("VELLARO_GEMINI_API_KEY"));

    // Removing the secret clears the loaded value and deletes it from wherever it was stored.
    ASSERT_TRUE(await(s.ai->removeSecret(AiServiceSetup::Secret::geminiApiKey)).ok());
    EXPECT_TRUE(s.platform.config.geminiApiKey.isEmpty());
    if (kWithKeyring) {
        const auto gone = await(s.keyring->read(QStringLiteral("geminiApiKey")));
        ASSERT_TRUE(gone.ok());
        EXPECT_FALSE(gone.value().has_value());
    }
    // After removal, the config file no longer has a "keyring" entry.
    EXPECT_FALSE(readJson(s.configFile()).contains("keyring"));
}

// The secret of a remembered sign-in: in the keyring when there is one, else in a file only
// the owner can read; removed from wherever it went.
TEST(Keyring, SessionSecretsGoToTheKeyringElseToAPrivateFile) {
    QTemporaryDir data;
    KeychainSecretStore keyring(QStringLiteral("VellaroTest-") +
                                QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Writes go to the keyring when one answers, and otherwise to a file under sessions/ in the
    // data directory, named after the secret.
    const auto sessions = sessionSecretStore(&keyring, data.path());
    const QString name = QStringLiteral("session-u_1_1");
    const QString secret = QStringLiteral("c2Jds2anlz2tSRIsJHA=");
    const Result<void> written = await(sessions->write(name, secret));
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    QFile file(QDir(data.path()).filePath(QStringLiteral("sessions/") + name));
    // The file exists only when there is no keyring, and then only its owner may read or write it.
    EXPECT_EQ(file.exists(), !kWithKeyring);
    if (!kWithKeyring) {
        EXPECT_EQ(file.permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  0);
    }
    const Result<std::optional<QString>> read = await(sessions->read(name));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), secret);

    ASSERT_TRUE(await(sessions->remove(name)).ok());
    const Result<std::optional<QString>> gone = await(sessions->read(name));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone.value().has_value());
    // Removal deletes the fallback file as well as the keyring entry.
    EXPECT_FALSE(file.exists());
}

} // namespace
