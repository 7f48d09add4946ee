#pragma once

#include "core/Json.h"
#include "core/Result.h"
#include "platform/AppConfig.h"

#include <QHash>

#include <optional>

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
    // reported in `warning` and ignored. A value of the wrong type, or one its key cannot use
    // (see `refusal`), is reported in one line naming its key and left at its default; a time
    // limit outside 1-600 s is clamped. An environment variable that cannot be used is reported
    // the same way, naming the variable and the value used instead; the log has it once per
    // process, `warning` at every call.
    // Keys listed as kept in the keyring and missing from the file take `fromKeyring`'s value.
    AppConfig load(QString* warning = nullptr,
                   const QHash<QString, QString>& fromKeyring = {}) const;

    // Sets one key of the file ("geminiApiKey", "geminiModel", "geminiBaseUrl",
    // "azureOpenAiEndpoint", "azureOpenAiApiKey", "accountSalt", "mockMode"), keeping the others.
    Result<void> set(const QString& key, const QString& value) const;

    static QStringList keys();
    // Why `set` refuses the value for the key (a model name that is not one, a key that could
    // break a request header, an address a key may not go to), in one sentence; none when it
    // takes it. A secret is never repeated in the sentence.
    static std::optional<QString> refusal(const QString& key, const QString& value);

    // Removes one key from the file, keeping the others; a key that is not there is no error.
    Result<void> remove(const QString& key) const;
    // The keys whose value the desktop keyring keeps instead of the file (the file's
    // "keyring" list). Marking one also drops its value from the file.
    QStringList keyringKeys() const;
    Result<void> setKeptInKeyring(const QString& key, bool kept) const;
    // Whether the file itself holds a non-empty value for the key.
    bool fileHolds(const QString& key) const;

private:
    // The file's object (an empty one when there is no file), or why it cannot be changed.
    Result<Json> readForUpdate() const;
    Result<void> writeFile(const Json& file) const;

    const Environment& m_env;
    QString m_path;
};
