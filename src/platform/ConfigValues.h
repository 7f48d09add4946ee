#pragma once

#include <QString>

#include <optional>

// What each configuration value may be, wherever it comes from (config.json, the environment,
// the keyring, the settings screen, vellaro-cli config set). A value that fails is never used:
// a model name becomes a segment of the request's path, a key a request header, an address the
// place the key is sent to.
namespace configValues {

struct Rule {
    bool (*accepts)(const QString& value);
    // What the value must be, to end a sentence: "must be <takes>" / "is not <takes>".
    const char* takes;
    // The value is a secret: a sentence about it never repeats it.
    bool secret;
};

// The rule of a key of the configuration file; null for a key that takes any text.
const Rule* ruleFor(const QString& key);

// A Gemini model name: letters, digits, dots, dashes and underscores, starting with a letter or
// digit, at most 100 of them, optionally after "models/" or "tunedModels/" as the service writes
// its names.
bool isModelName(const QString& name);
// A key travels in a request header: one line of visible ASCII, so that it can neither break
// the header nor hide a second one.
bool isApiKey(const QString& key);
// An address a key may be sent to: https, or plain http to this machine; no user, query or
// fragment in it.
bool isServiceAddress(const QString& address);
// A switch as the configuration reads it: 1/true/yes/on or 0/false/no/off, in any case and with
// spaces around; none for anything else.
std::optional<bool> parseSwitch(const QString& text);

} // namespace configValues
