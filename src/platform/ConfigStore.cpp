#include "platform/ConfigStore.h"

#include "core/Json.h"
#include "core/Log.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
constexpr const char* kKeyringKey = "keyring";

constexpr qint64 kMaxFileBytes = 1 << 20;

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

// The file's bytes, read only when it is a regular file of at most 1 MB: a FIFO would block
// the start and a link to a device could feed it without end. The checks are made on the
// opened descriptor, so the file cannot be swapped between check and read.
Result<QByteArray> readRegularFile(const QString& path) {
    using R = Result<QByteArray>;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return R::failure(QStringLiteral("The configuration file %1 cannot be read (%2); the "
                                         "defaults are used.")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    QByteArray bytes;
    QString problem;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        problem = QStringLiteral("is not a regular file");
    else if (st.st_size > kMaxFileBytes)
        problem = QStringLiteral("is larger than 1 MB");
    else {
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype got = 0;
        for (ssize_t n = 1; n > 0 && got < bytes.size(); got += n)
            n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (got > kMaxFileBytes)
            problem = QStringLiteral("is larger than 1 MB");
        bytes.truncate(got);
    }
    ::close(fd);
    if (!problem.isEmpty())
        return R::failure(QStringLiteral("The configuration file %1 %2; the defaults are used.")
                              .arg(path, problem));
    return bytes;
}

// A switch from the file: a JSON boolean, or one of the texts "true", "false", "1", "0".
std::optional<bool> fileSwitch(const Json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_string()) {
        const std::string& t = v.get_ref<const std::string&>();
        if (t == "true" || t == "1")
            return true;
        if (t == "false" || t == "0")
            return false;
    }
    return std::nullopt;
}

QString wrongType(const char* key, const char* expected) {
    return QStringLiteral("The configuration key \"%1\" must be %2; its value was ignored.")
        .arg(QLatin1String(key), QLatin1String(expected));
}

// The time limit of one generation, kept to what a timer can hold and a user can wait for.
std::chrono::milliseconds clampedTimeout(qint64 ms, const char* from) {
    const qint64 clamped =
        std::clamp(ms, ConfigStore::kMinGenerationTimeoutMs, ConfigStore::kMaxGenerationTimeoutMs);
    if (clamped != ms)
        qCWarning(lcConfig).noquote().nospace()
            << from << " " << ms << " lies outside " << ConfigStore::kMinGenerationTimeoutMs << "-"
            << ConfigStore::kMaxGenerationTimeoutMs << " ms; using " << clamped;
    return std::chrono::milliseconds(clamped);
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

AppConfig ConfigStore::load(QString* warning, const QHash<QString, QString>& fromKeyring) const {
    AppConfig config;
    QStringList warnings;
    Json file = Json::object();
    if (QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink()) {
        if ((QFile(m_path).permissions() & kLooserThanOwner) != 0)
            qCWarning(lcConfig).noquote().nospace()
                << "warning: " << m_path << " can be read by other users; run: chmod 600 "
                << m_path;
        const Result<QByteArray> bytes = readRegularFile(m_path);
        std::optional<Json> parsed;
        if (bytes)
            parsed = json::parse(bytes.value().toStdString());
        if (!bytes)
            warnings << bytes.error();
        else if (parsed && parsed->is_object())
            file = *parsed;
        else
            warnings << QStringLiteral(
                            "The configuration file %1 is not a JSON object; it was ignored.")
                            .arg(m_path);
    }

    for (const Field& field : kTextFields) {
        if (const QString kept = fromKeyring.value(QString::fromLatin1(field.key)).trimmed();
            !kept.isEmpty())
            config.*field.text = kept;
        if (const auto it = file.find(field.key); it != file.end()) {
            if (!it->is_string())
                warnings << wrongType(field.key, "a text");
            else if (const QString v = json::toQ(it->get_ref<const std::string&>()).trimmed();
                     !v.isEmpty())
                config.*field.text = v;
        }
        const QString env = m_env.value(QString::fromLatin1(field.env));
        if (!env.isEmpty())
            config.*field.text = env.trimmed();
    }
    if (const auto it = file.find(kMockKey); it != file.end()) {
        if (const auto on = fileSwitch(*it))
            config.mockMode = *on;
        else
            warnings << wrongType(kMockKey, "true or false");
    }
    if (auto v = parseSwitch(m_env.value(QString::fromLatin1(kMockEnv))))
        config.mockMode = *v;
    if (const auto it = file.find(kTimeoutKey); it != file.end()) {
        if (it->is_number_integer())
            config.generationTimeout = clampedTimeout(it->get<qint64>(), kTimeoutKey);
        else
            warnings << wrongType(kTimeoutKey, "a whole number of milliseconds");
    }
    bool ok = false;
    const qint64 envTimeout = m_env.value(QString::fromLatin1(kTimeoutEnv)).toLongLong(&ok);
    if (ok)
        config.generationTimeout = clampedTimeout(envTimeout, kTimeoutEnv);
    for (const QString& line : std::as_const(warnings))
        qCWarning(lcConfig).noquote().nospace() << line;
    if (warning)
        *warning = warnings.join(QLatin1Char('\n'));
    return config;
}

Result<Json> ConfigStore::readForUpdate() const {
    if (!QFileInfo(m_path).exists() && !QFileInfo(m_path).isSymLink())
        return Json(Json::object());
    const Result<QByteArray> bytes = readRegularFile(m_path);
    std::optional<Json> parsed;
    if (bytes)
        parsed = json::parse(bytes.value().toStdString());
    if (!parsed || !parsed->is_object())
        return Result<Json>::failure(
            QStringLiteral("The configuration file %1 is not a JSON object; fix or remove it "
                           "first, it was left as it is.")
                .arg(m_path));
    return *parsed;
}

Result<void> ConfigStore::set(const QString& key, const QString& value) const {
    if (!keys().contains(key))
        return Result<void>::failure(
            QStringLiteral("Unknown configuration key \"%1\"; known keys: %2.")
                .arg(key, keys().join(QStringLiteral(", "))));

    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    Json file = std::move(*read);
    if (key == QLatin1String(kMockKey)) {
        const auto on = parseSwitch(value);
        if (!on)
            return Result<void>::failure(QStringLiteral("mockMode takes true or false."));
        file[kMockKey] = *on;
    } else if (key == QLatin1String(kTimeoutKey)) {
        bool ok = false;
        const qint64 ms = value.toLongLong(&ok);
        if (!ok || ms < kMinGenerationTimeoutMs || ms > kMaxGenerationTimeoutMs)
            return Result<void>::failure(
                QStringLiteral("generationTimeoutMs takes a whole number of milliseconds from "
                               "%1 to %2.")
                    .arg(kMinGenerationTimeoutMs)
                    .arg(kMaxGenerationTimeoutMs));
        file[kTimeoutKey] = ms;
    } else {
        file[key.toStdString()] = value.trimmed().toStdString();
    }
    return writeFile(file);
}

Result<void> ConfigStore::remove(const QString& key) const {
    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    if (!read->contains(key.toStdString()))
        return Result<void>::success();
    read->erase(key.toStdString());
    return writeFile(*read);
}

QStringList ConfigStore::keyringKeys() const {
    QStringList out;
    const Result<Json> read = readForUpdate();
    if (!read)
        return out;
    const auto it = read->find(kKeyringKey);
    if (it == read->end() || !it->is_array())
        return out;
    for (const Json& k : *it)
        if (k.is_string() && keys().contains(json::toQ(k.get<std::string>())))
            out << json::toQ(k.get<std::string>());
    return out;
}

Result<void> ConfigStore::setKeptInKeyring(const QString& key, bool kept) const {
    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    Json file = std::move(*read);
    QStringList listed = keyringKeys();
    listed.removeAll(key);
    if (kept) {
        listed << key;
        // The file keeps no copy of what the keyring holds.
        file.erase(key.toStdString());
    }
    Json list = Json::array();
    for (const QString& k : std::as_const(listed))
        list.push_back(json::toStd(k));
    if (list.empty())
        file.erase(kKeyringKey);
    else
        file[kKeyringKey] = list;
    return writeFile(file);
}

bool ConfigStore::fileHolds(const QString& key) const {
    const Result<Json> read = readForUpdate();
    if (!read)
        return false;
    const auto it = read->find(key.toStdString());
    return it != read->end() && it->is_string() &&
           !json::toQ(it->get_ref<const std::string&>()).trimmed().isEmpty();
}

Result<void> ConfigStore::writeFile(const Json& file) const {
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return Result<void>::failure(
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
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    const std::string text = file.dump(2) + "\n";
    const bool written = tmp.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                         tmp.flush() && ::fsync(tmp.handle()) == 0;
    tmp.close();
    if (!written || std::rename(QFile::encodeName(tmpPath).constData(),
                                QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(tmpPath);
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    }
    return Result<void>::success();
}
