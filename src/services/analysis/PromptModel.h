#pragma once

#include "models/ScreenPicture.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The generation model behind GeminiService: the live Gemini client, or a local stand-in.
class PromptModel {
public:
    virtual ~PromptModel() = default;

    // One request with the prompt as the only user content (and the screen picture beside it,
    // when given and the model takes pictures); the answer's text, none when the answer
    // carries no text. Raises ModelError on failure.
    virtual QCoro::Task<std::optional<QString>> generate(QString prompt,
                                                         std::optional<ScreenPicture> picture) = 0;
    // Whether the service answers at all; never raises.
    virtual QCoro::Task<bool> healthCheck() = 0;
    // Without a key nothing is sent: the failure is known in advance.
    virtual bool hasApiKey() const = 0;
    // Whether a screen picture given to `generate` leaves with the request.
    virtual bool sendsPictures() const = 0;
    // What traces and sync events record.
    virtual QString modelLabel() const = 0;
    // Whether the draft is written on this computer rather than by a service.
    virtual bool writesLocally() const { return false; }
};
