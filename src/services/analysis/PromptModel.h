#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The generation model behind GeminiService: the live Gemini client, or a local stand-in.
class PromptModel {
public:
    virtual ~PromptModel() = default;

    // One request with the prompt as the only user content; the answer's text, none when the
    // answer carries no text. Raises GeminiError on failure.
    virtual QCoro::Task<std::optional<QString>> generate(QString prompt) = 0;
    // Whether the service answers at all; never raises.
    virtual QCoro::Task<bool> healthCheck() = 0;
    // Without a key nothing is sent: the failure is known in advance.
    virtual bool hasApiKey() const = 0;
    // What traces and sync events record.
    virtual QString modelLabel() const = 0;
};
