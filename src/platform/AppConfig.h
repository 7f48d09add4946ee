#pragma once

#include <QString>

#include <chrono>

class Environment;

// What reaches the program from outside: $XDG_CONFIG_HOME/vellaro/config.json (created 0700/0600),
// then the VELLARO_* environment variables, which win. Nothing secret is built in.
struct AppConfig {
    static constexpr const char* kDefaultGeminiModel = "gemini-2.5-flash";
    static constexpr const char* kDefaultGeminiBaseUrl =
        "https://generativelanguage.googleapis.com";

    QString geminiApiKey;
    QString geminiModel = QString::fromLatin1(kDefaultGeminiModel);
    QString geminiBaseUrl = QString::fromLatin1(kDefaultGeminiBaseUrl);
    QString azureOpenAiEndpoint;
    QString azureOpenAiApiKey;
    QString accountSalt;
    bool mockMode = false;
    // Time limit of one generation request; tests shorten it.
    std::chrono::milliseconds generationTimeout{45000};

    bool verifierConfigured() const {
        return !azureOpenAiEndpoint.isEmpty() && !azureOpenAiApiKey.isEmpty();
    }
};
