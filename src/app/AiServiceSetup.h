#pragma once

#include "core/Result.h"
#include "platform/AppConfig.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppServices;
class ConfigStore;
struct Platform;

// The AI service part of the configuration as the settings change it: the Gemini key and
// model, mock mode, the verifier's endpoint and key. Keys go to the desktop's keyring when it
// has one, else into config.json (readable by the owner only); the environment's VELLARO_*
// variables still win over both. After every change the window's model clients follow at
// once, a health check runs, and `onChanged` tells the other window.
class AiServiceSetup : public QObject {
    Q_OBJECT
public:
    enum class Secret { geminiApiKey, verifierApiKey };
    // The configuration key that holds it ("geminiApiKey", "azureOpenAiApiKey").
    static QString fileKey(Secret secret);
    static std::optional<Secret> secretFor(const QString& fileKey);
    // Where the key in use comes from.
    enum class Source { none, configFile, keyring, environment };

    // `services` gives the window's current services (they change with a sign-in).
    AiServiceSetup(Platform& platform, std::function<AppServices*()> services,
                   QObject* parent = nullptr);
    ~AiServiceSetup() override;

    const AppConfig& config() const;
    Source source(Secret secret) const;
    // The environment variable that overrides a key, for the settings to name.
    static QString environmentName(Secret secret);
    bool modelFromEnvironment() const;
    bool mockModeFromEnvironment() const;
    bool endpointFromEnvironment() const;

    // Each fails with one sentence (bad input, an unwritable file or keyring) and keeps what
    // was stored before.
    QCoro::Task<Result<void>> saveSecret(Secret secret, QString value);
    // Why the last key saved went into config.json rather than the keyring; empty when it went
    // into the keyring, or there is no keyring to ask.
    const QString& keyringProblem() const { return m_keyringProblem; }
    QCoro::Task<Result<void>> removeSecret(Secret secret);
    QCoro::Task<Result<void>> setModel(QString model);
    QCoro::Task<Result<void>> setMockMode(bool on);
    QCoro::Task<Result<void>> setVerifierEndpoint(QString endpoint);

    // Reads the configuration again (file, keyring, environment) and applies it to the
    // window's services; what the other window runs when told of a change.
    QCoro::Task<> reload();

    // Tells the other window that the configuration changed.
    std::function<void()> onChanged;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<Result<void>> finish(Result<void> written);
    bool fromEnvironment(const char* variable) const;

    Platform& m_platform;
    std::function<AppServices*()> m_services;
    std::unique_ptr<ConfigStore> m_store;
    QString m_keyringProblem;
};
