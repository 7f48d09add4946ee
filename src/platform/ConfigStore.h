#pragma once

#include "core/Result.h"
#include "platform/AppConfig.h"

class Environment;

// Reads and writes the configuration file, $XDG_CONFIG_HOME/vellaro/config.json (or
// ~/.config/vellaro/config.json). The file holds secrets: the directory is created 0700 and
// the file 0600, and a file readable by others is reported in the log (never its content).
class ConfigStore {
public:
    explicit ConfigStore(const Environment& env);

    QString filePath() const { return m_path; }

    // The file's values with the environment's VELLARO_* overrides on top. A missing file gives
    // the defaults; an unreadable or malformed one is reported in `warning` and ignored.
    AppConfig load(QString* warning = nullptr) const;

    // Sets one key of the file ("geminiApiKey", "geminiModel", "geminiBaseUrl",
    // "azureOpenAiEndpoint", "azureOpenAiApiKey", "accountSalt", "mockMode"), keeping the others.
    Result<bool> set(const QString& key, const QString& value) const;

    static QStringList keys();

private:
    const Environment& m_env;
    QString m_path;
};
