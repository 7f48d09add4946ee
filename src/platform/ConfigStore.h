#pragma once

#include "core/Result.h"
#include "platform/AppConfig.h"

class Environment;

// Reads and writes the configuration file, $XDG_CONFIG_HOME/vellaro/config.json (or
// ~/.config/vellaro/config.json). The file holds secrets: the directory is created 0700 and
// the file 0600, and a file readable by others is reported in the log (never its content).
class ConfigStore {
public:
    static constexpr qint64 kMinGenerationTimeoutMs = 1000;
    static constexpr qint64 kMaxGenerationTimeoutMs = 600000;
    // The longest value `set` takes (an API key is far shorter).
    static constexpr qint64 kMaxValueBytes = 64 * 1024;

    explicit ConfigStore(const Environment& env);

    QString filePath() const { return m_path; }

    // The file's values with the environment's VELLARO_* overrides on top. A missing file gives
    // the defaults; one that is not a regular file of at most 1 MB, or not a JSON object, is
    // reported in `warning` and ignored. A value of the wrong type is reported in one line
    // naming its key and left at its default; a time limit outside 1-600 s is clamped.
    AppConfig load(QString* warning = nullptr) const;

    // Sets one key of the file ("geminiApiKey", "geminiModel", "geminiBaseUrl",
    // "azureOpenAiEndpoint", "azureOpenAiApiKey", "accountSalt", "mockMode"), keeping the others.
    Result<bool> set(const QString& key, const QString& value) const;

    static QStringList keys();

private:
    const Environment& m_env;
    QString m_path;
};
