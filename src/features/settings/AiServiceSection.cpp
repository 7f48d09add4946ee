/*
 * Builds the "AI service" column of settings cards and keeps it in step with the AiServiceSetup it
 * is given. The constructor creates the cards in display order and wires each save action to a
 * setter on the setup. It connects the setup's changed signal to refresh, which reads the config
 * and the environment flags back into every card. Mock mode is switched by a detached coroutine
 * that stores any error in m_mockProblem and then refreshes, so the error stays in the card's
 * description until the next switch.
 */
#include "features/settings/AiServiceSection.h"

#include "app/AiServiceSetup.h"
#include "controls/EmberToggle.h"
#include "core/Async.h"
#include "features/settings/ApiKeyCard.h"
#include "features/settings/ConfigTextCard.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kMockDescription =
    QStringLiteral("Writes drafts on this machine without asking Gemini; nothing is sent.");

// Runs after the toggle flips. The QPointer check stops the coroutine if the section was destroyed
// while setMockMode was awaited, because problem points into that section. A success empties the
// stored problem, so the description falls back to kMockDescription.
QCoro::Task<> switchMockMode(QPointer<AiServiceSection> section, AiServiceSetup* setup, bool on,
                             QString* problem) {
    const Result<void> done = co_await setup->setMockMode(on);
    if (!section)
        co_return;
    *problem = done ? QString() : done.error();
    section->refresh();
}

} // namespace

AiServiceSection::AiServiceSection(AiServiceSetup& setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(setup) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_geminiKey = new ApiKeyCard(setup, AiServiceSetup::Secret::geminiApiKey,
                                 QStringLiteral("Gemini API key"));
    column->addWidget(m_geminiKey);
    m_model = new ConfigTextCard(
        QStringLiteral("Model"), QStringLiteral("The Gemini model that writes the drafts."),
        QStringLiteral("Model name"), [&setup](QString v) { return setup.setModel(std::move(v)); });
    column->addWidget(m_model);
    // The toggle starts from the saved config value; the refresh at the end of the constructor
    // then sets its value and whether it is enabled.
    m_mock = new EmberToggle(setup.config().mockMode, [this](bool on) {
        async::startDetached(switchMockMode(this, &m_setup, on, &m_mockProblem), "mock mode");
    });
    m_mockCard = new SettingCard(QStringLiteral("Mock mode"), kMockDescription, m_mock);
    column->addWidget(m_mockCard);
    m_endpoint = new ConfigTextCard(
        QStringLiteral("Verifier endpoint"),
        QStringLiteral("Optional: with an endpoint and a key, a second model checks every draft."),
        QStringLiteral("Azure OpenAI endpoint (https://…)"),
        [&setup](QString v) { return setup.setVerifierEndpoint(std::move(v)); });
    column->addWidget(m_endpoint);
    m_verifierKey = new ApiKeyCard(setup, AiServiceSetup::Secret::verifierApiKey,
                                   QStringLiteral("Verifier API key"));
    column->addWidget(m_verifierKey);
    // Any change to the setup, including one saved through another card, redraws every card here.
    connect(&setup, &AiServiceSetup::changed, this, &AiServiceSection::refresh);
    refresh();
}

void AiServiceSection::refresh() {
    const AppConfig& config = m_setup.config();
    m_geminiKey->refresh();
    m_model->show(config.geminiModel, m_setup.modelFromEnvironment(),
                  QStringLiteral("Set by VELLARO_GEMINI_MODEL: ") + config.geminiModel);
    m_mock->setValue(config.mockMode);
    // While mockModeFromEnvironment is true, the toggle is disabled and only displays the value.
    m_mock->setEnabled(!m_setup.mockModeFromEnvironment());
    // The description is chosen in this order: the environment note, then the last mock-mode
    // error, then the default text. For example, with VELLARO_MOCK_MODE set, an earlier error is
    // not shown.
    m_mockCard->setDescription(m_setup.mockModeFromEnvironment()
                                   ? QStringLiteral("Set by VELLARO_MOCK_MODE.")
                               : m_mockProblem.isEmpty() ? kMockDescription
                                                         : m_mockProblem);
    m_endpoint->show(config.azureOpenAiEndpoint, m_setup.endpointFromEnvironment(),
                     QStringLiteral("Set by VELLARO_AZURE_OPENAI_ENDPOINT: ") +
                         config.azureOpenAiEndpoint);
    m_verifierKey->refresh();
}
