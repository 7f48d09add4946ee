#pragma once

#include <QWidget>

class AiServiceSetup;
class ApiKeyCard;
class ConfigTextCard;
class EmberToggle;
class SettingCard;

// The "AI service" cards of the General tab: the Gemini key and model, mock mode, and the
// optional verifier's endpoint and key. They follow the set-up whenever it changes.
class AiServiceSection : public QWidget {
    Q_OBJECT
public:
    explicit AiServiceSection(AiServiceSetup& setup, QWidget* parent = nullptr);
    void refresh();

    ApiKeyCard* geminiKey() const { return m_geminiKey; }
    ConfigTextCard* model() const { return m_model; }
    EmberToggle* mockMode() const { return m_mock; }
    SettingCard* mockCard() const { return m_mockCard; }
    ConfigTextCard* verifierEndpoint() const { return m_endpoint; }
    ApiKeyCard* verifierKey() const { return m_verifierKey; }

private:
    AiServiceSetup& m_setup;
    ApiKeyCard* m_geminiKey;
    ConfigTextCard* m_model;
    EmberToggle* m_mock;
    SettingCard* m_mockCard;
    QString m_mockProblem;
    ConfigTextCard* m_endpoint;
    ApiKeyCard* m_verifierKey;
};
