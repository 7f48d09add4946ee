#include "platform/ConfigStore.h"

#include "core/Json.h"
#include "core/Log.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kLooserThanOwner =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// One table for the file keys and their environment overrides.
struct Field {
    const char* key;
    const char* env;
    QString AppConfig::*text; // null for the non-text fields below
};

const Field kTextFields[] = {
    {"geminiApiKey", "VELLARO_GEMINI_API_KEY", &AppConfig::geminiApiKey},
    {"geminiModel", "VELLARO_GEMINI_MODEL", &AppConfig::geminiModel},
    {"geminiBaseUrl", "VELLARO_GEMINI_BASE_URL", &AppConfig::geminiBaseUrl},
    {"azureOpenAiEndpoint", "VELLARO_AZURE_OPENAI_ENDPOINT", &AppConfig::azureOpenAiEndpoint},
    {"azureOpenAiApiKey", "VELLARO_AZURE_OPENAI_API_KEY", &AppConfig::azureOpenAiApiKey},
    {"accountSalt", "VELLARO_ACCOUNT_SALT", &AppConfig::accountSalt},
};
constexpr const char* kMockKey = "mockMode";
constexpr const char* kMockEnv = "VELLARO_MOCK_MODE";
constexpr const char* kTimeoutKey = "generationTimeoutMs";
constexpr const char* kTimeoutEnv = "VELLARO_GENERATION_TIMEOUT_MS";

std::optional<bool> parseSwitch(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
        t == QLatin1String("on"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no") ||
        t == QLatin1String("off"))
        return false;
    return std::nullopt;
}

QString configPath(const Environment& env) {
    QString base = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = env.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    return QDir(base).filePath(QStringLiteral("vellaro/config.json"));
}

} // namespace

ConfigStore::ConfigStore(const Environment& env)
    : m_env(env)
    , m_path(configPath(env)) {}

QStringList ConfigStore::keys() {
    QStringList out;
    for (const Field& f : kTextFields)
        out << QString::fromLatin1(f.key);
    out << QString::fromLatin1(kMockKey) << QString::fromLatin1(kTimeoutKey);
    return out;
}

AppConfig ConfigStore::load(QString* warning) const {
    AppConfig config;
    Json file = Json::object();
    QFile f(m_path);
    if (f.exists()) {
        if ((f.permissions() & kLooserThanOwner) != 0)
            VLOG("config") << "warning: " << m_path
                           << " can be read by other users; run: chmod 600 " << m_path;
        std::optional<Json> parsed;
        if (f.open(QIODevice::ReadOnly))
            parsed = json::parse(f.readAll().toStdString());
        if (parsed && parsed->is_object()) {
            file = *parsed;
        } else {
            const QString message =
                QStringLiteral("The configuration file %1 is not a JSON object; it was ignored.")
                    .arg(m_path);
            VLOG("config") << message;
            if (warning)
                *warning = message;
        }
    }

    for (const Field& field : kTextFields) {
        if (auto v = json::string(file, field.key); v && !v->isEmpty())
            config.*field.text = v->trimmed();
        const QString env = m_env.value(QString::fromLatin1(field.env));
        if (!env.isEmpty())
            config.*field.text = env.trimmed();
    }
    if (auto v = json::boolean(file, kMockKey))
        config.mockMode = *v;
    if (auto v = parseSwitch(m_env.value(QString::fromLatin1(kMockEnv))))
        config.mockMode = *v;
    if (auto v = json::integer(file, kTimeoutKey); v && *v > 0)
        config.generationTimeout = std::chrono::milliseconds(*v);
    bool ok = false;
    const qint64 envTimeout = m_env.value(QString::fromLatin1(kTimeoutEnv)).toLongLong(&ok);
    if (ok && envTimeout > 0)
        config.generationTimeout = std::chrono::milliseconds(envTimeout);
    return config;
}

Result<bool> ConfigStore::set(const QString& key, const QString& value) const {
    if (!keys().contains(key))
        return Result<bool>::failure(
            QStringLiteral("Unknown configuration key \"%1\"; known keys: %2.")
                .arg(key, keys().join(QStringLiteral(", "))));

    Json file = Json::object();
    QFile existing(m_path);
    if (existing.exists()) {
        std::optional<Json> parsed;
        if (existing.open(QIODevice::ReadOnly))
            parsed = json::parse(existing.readAll().toStdString());
        if (!parsed || !parsed->is_object())
            return Result<bool>::failure(
                QStringLiteral("The configuration file %1 is not a JSON object; fix or remove it "
                               "first, it was left as it is.")
                    .arg(m_path));
        file = *parsed;
    }
    if (key == QLatin1String(kMockKey)) {
        const auto on = parseSwitch(value);
        if (!on)
            return Result<bool>::failure(QStringLiteral("mockMode takes true or false."));
        file[kMockKey] = *on;
    } else if (key == QLatin1String(kTimeoutKey)) {
        bool ok = false;
        const qint64 ms = value.toLongLong(&ok);
        if (!ok || ms <= 0)
            return Result<bool>::failure(
                QStringLiteral("generationTimeoutMs takes a positive number of milliseconds."));
        file[kTimeoutKey] = ms;
    } else {
        file[key.toStdString()] = value.trimmed().toStdString();
    }

    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return Result<bool>::failure(
                QStringLiteral("Vellaro cannot create the configuration directory %1.").arg(dir));
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }
    // Written to a private temporary file, synced, then renamed over the old one: the file is
    // never readable by others and never half-written.
    const QString tmpPath = m_path + QStringLiteral(".tmp");
    QFile::remove(tmpPath);
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Result<bool>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    const std::string text = file.dump(2) + "\n";
    const bool written = tmp.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                         tmp.flush() && ::fsync(tmp.handle()) == 0;
    tmp.close();
    if (!written || std::rename(QFile::encodeName(tmpPath).constData(),
                                QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(tmpPath);
        return Result<bool>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    }
    return true;
}
