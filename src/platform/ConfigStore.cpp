/*
 * Locates, reads, checks and rewrites the configuration file. `load` builds an AppConfig in
 * layers: for each text key the keyring's value, then the file's, then the environment's, followed
 * by the mockMode switch and the time limit, each from the file and then the environment, with
 * every value that has a configValues rule checked against it. File problems are logged at every
 * load, while environment problems go through logOnce; both are joined into `warning` when one is
 * asked for. set, remove and setKeptInKeyring all start from readForUpdate, so a file that cannot
 * be parsed is refused rather than overwritten, and they end in writeFile, which replaces the file
 * by a rename.
 */
#include "platform/ConfigStore.h"

#include "core/Json.h"
#include "core/Log.h"
#include "core/TerminalText.h"
#include "platform/ConfigValues.h"
#include "platform/Environment.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace {

// Any group or other bit counts, including write and execute; one of them set on the file triggers
// the chmod 600 hint in `load`.
constexpr QFileDevice::Permissions kLooserThanOwner =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// One table for the file keys and their environment overrides.
struct Field {
    // The name in config.json, which is also what `keys` and configValues::ruleFor go by.
    const char* key;
    // The variable whose non-empty, usable value overrides the file's value.
    const char* env;
    // The AppConfig member that `load` assigns through `config.*field.text`.
    QString AppConfig::*text; // null for the non-text fields below
};

// Six text keys that `load` handles alike; `keys` lists them in this order, before mockMode and
// generationTimeoutMs.
const Field kTextFields[] = {
    {"geminiApiKey", "VELLARO_GEMINI_API_KEY", &AppConfig::geminiApiKey},
    {"geminiModel", "VELLARO_GEMINI_MODEL", &AppConfig::geminiModel},
    {"geminiBaseUrl", "VELLARO_GEMINI_BASE_URL", &AppConfig::geminiBaseUrl},
    {"azureOpenAiEndpoint", "VELLARO_AZURE_OPENAI_ENDPOINT", &AppConfig::azureOpenAiEndpoint},
    {"azureOpenAiApiKey", "VELLARO_AZURE_OPENAI_API_KEY", &AppConfig::azureOpenAiApiKey},
    {"accountSalt", "VELLARO_ACCOUNT_SALT", &AppConfig::accountSalt},
};
// mockMode and the time limit stay out of the table because they are read as a switch and as a
// number, each with its own parsing for the file and the environment.
constexpr const char* kMockKey = "mockMode";
constexpr const char* kMockEnv = "VELLARO_MOCK_MODE";
constexpr const char* kTimeoutKey = "generationTimeoutMs";
constexpr const char* kTimeoutEnv = "VELLARO_GENERATION_TIMEOUT_MS";
// The file's array of key names whose values live in the keyring; it is not among `keys`, so `set`
// refuses it.
constexpr const char* kKeyringKey = "keyring";

// 1 << 20 is 1048576 bytes; regularFile::read gets this limit, and its failure text is built with
// the same limit.
constexpr qint64 kMaxFileBytes = 1 << 20;

// Parses the file's text; where it stops being JSON ("line 3, column 14") when it does. Only the
// place is told, never the text there, which may be a key.
std::optional<Json> parseTelling(const std::string& text, QString* where) {
    // Json::parse throws on malformed text; the exception is turned into an empty result plus a
    // position.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // `byte` counts from 1 and names the last byte read.
        const std::size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const std::string_view read(text.data(), end);
        // npos when the error is on the first line, so the column then counts from the start of
        // the text.
        const std::size_t lineStart = read.rfind('\n');
        const auto line = std::count(read.begin(), read.end(), '\n') + 1;
        const std::size_t column =
            end - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        *where = QStringLiteral("line %1, column %2").arg(line).arg(column);
        return std::nullopt;
    }
}

// The file's object, or why it cannot be used: a problem with the file itself (checked before
// a byte is read, so that a FIFO never blocks and a device never feeds without end), text that
// is not JSON, or JSON that is not an object. None when there is no file.
Result<std::optional<Json>> readObject(const QString& path) {
    using R = Result<std::optional<Json>>;
    // The size limit and the file-type check happen inside regularFile::read, before the content
    // is taken.
    const auto read = regularFile::read(path, kMaxFileBytes);
    if (const auto* failure = std::get_if<regularFile::Failure>(&read)) {
        // Every problem other than a missing file is reported in regularFile::describe's wording.
        if (failure->problem != regularFile::Problem::missing)
            return R::failure(regularFile::describe(*failure, kMaxFileBytes));
        // A symbolic link reported as missing becomes a failure here, so that a link to an absent
        // file is not taken as having no configuration.
        if (QFileInfo(path).isSymLink())
            return R::failure(QStringLiteral("is a link to a file that does not exist"));
        // No file at all gives success holding none, which the callers treat as an empty object.
        return R(std::nullopt);
    }
    QString where;
    const std::optional<Json> parsed =
        parseTelling(std::get<QByteArray>(read).toStdString(), &where);
    // Only the position goes into the message, so a malformed line that holds a key is not echoed.
    if (!parsed)
        return R::failure(QStringLiteral("is not valid JSON at %1").arg(where));
    // An array or a scalar at the top level is refused, since every lookup below is by key.
    if (!parsed->is_object())
        return R::failure(QStringLiteral("is not a JSON object"));
    return R(*parsed);
}

// A problem with an environment variable is told once per process, however often the
// configuration is read again: the environment does not change meanwhile.
void logOnce(const QString& line) {
    // Function-local statics are created once and shared by all threads; the mutex guards the set.
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker lock(&mutex);
    // The whole line is the key, so a line that differs is logged anew, for example when the
    // fallback value quoted in it changed with the file.
    if (told.contains(line))
        return;
    told.insert(line);
    qCWarning(lcConfig).noquote().nospace() << line;
}

// Used only for values that are not secret: it wraps what terminalText::safe returns in double
// quotes.
QString shownValue(const QString& value) {
    return QLatin1Char('"') + terminalText::safe(value) + QLatin1Char('"');
}

// A switch from the file: a JSON boolean, or one of the texts "true", "false", "1", "0".
std::optional<bool> fileSwitch(const Json& v) {
    // Stricter than configValues::parseSwitch: it takes no yes/no/on/off, changes no case, trims
    // nothing, and refuses a JSON number such as 1.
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

// Example: wrongType("mockMode", "true or false") reads: The configuration key "mockMode" must be
// true or false; its value was ignored.
QString wrongType(const char* key, const char* expected) {
    return QStringLiteral("The configuration key \"%1\" must be %2; its value was ignored.")
        .arg(QLatin1String(key), QLatin1String(expected));
}

// The time limit of one generation, kept to what a timer can hold and a user can wait for; a
// value outside is told in `problem`.
std::chrono::milliseconds clampedTimeout(qint64 ms, const char* from, QString* problem) {
    // Example: 500 from generationTimeoutMs becomes 1000, and `problem` reads "generationTimeoutMs
    // 500 lies outside 1000-600000 ms; using 1000." A value of 30000 passes unchanged and leaves
    // `problem` untouched.
    const qint64 clamped =
        std::clamp(ms, ConfigStore::kMinGenerationTimeoutMs, ConfigStore::kMaxGenerationTimeoutMs);
    if (clamped != ms)
        *problem = QStringLiteral("%1 %2 lies outside %3-%4 ms; using %5.")
                       .arg(QLatin1String(from))
                       .arg(ms)
                       .arg(ConfigStore::kMinGenerationTimeoutMs)
                       .arg(ConfigStore::kMaxGenerationTimeoutMs)
                       .arg(clamped);
    return std::chrono::milliseconds(clamped);
}

QString configPath(const Environment& env) {
    // An empty or unset XDG_CONFIG_HOME falls back to $HOME/.config; either way the path ends in
    // vellaro/config.json.
    QString base = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = env.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    return QDir(base).filePath(QStringLiteral("vellaro/config.json"));
}

} // namespace

// The store keeps a reference to `env`, which must outlive it. The path is fixed here, so a later
// change of XDG_CONFIG_HOME or HOME is not seen.
ConfigStore::ConfigStore(const Environment& env)
    : m_env(env)
    , m_path(configPath(env)) {}

// Eight names: the six text keys in table order, then mockMode and generationTimeoutMs; `set`
// accepts only these.
QStringList ConfigStore::keys() {
    QStringList out;
    for (const Field& f : kTextFields)
        out << QString::fromLatin1(f.key);
    out << QString::fromLatin1(kMockKey) << QString::fromLatin1(kTimeoutKey);
    return out;
}

// For each text key the precedence, from lowest to highest, is keyring, file, environment: each
// later usable, non-empty value overwrites the earlier one.
AppConfig ConfigStore::load(QString* warning, const QHash<QString, QString>& fromKeyring) const {
    AppConfig config;
    QStringList warnings;    // about the file, told at every read: it may be mended meanwhile
    QStringList environment; // about the environment, logged once per process
    // exists() follows links, so isSymLink lets a link itself reach the permission check as well.
    // This hint goes only to the log, never into `warning`.
    if ((QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink()) &&
        (QFile(m_path).permissions() & kLooserThanOwner) != 0)
        qCWarning(lcConfig).noquote().nospace()
            << "warning: " << m_path << " can be read by other users; run: chmod 600 " << m_path;
    // Starts empty, so that a missing or unusable file contributes nothing.
    Json file = Json::object();
    // A failed read leaves `file` empty, so everything below falls to the keyring, the environment
    // and the defaults.
    if (Result<std::optional<Json>> read = readObject(m_path); !read)
        warnings << QStringLiteral("The configuration file %1 %2; the defaults are used.")
                        .arg(m_path, read.error());
    else if (*read)
        file = std::move(**read);

    for (const Field& field : kTextFields) {
        const configValues::Rule* rule = configValues::ruleFor(QString::fromLatin1(field.key));
        // A key with no rule, such as accountSalt, accepts any text. So whenever `usable` is
        // false, `rule` is non-null, and the dereferences of `rule` below rely on that.
        const auto usable = [rule](const QString& v) { return !rule || rule->accepts(v); };
        // Keyring values are trimmed, and an empty one is ignored rather than clearing anything.
        if (const QString kept = fromKeyring.value(QString::fromLatin1(field.key)).trimmed();
            !kept.isEmpty()) {
            if (usable(kept))
                config.*field.text = kept;
            else
                warnings << QStringLiteral("The keyring's value of \"%1\" is not %2; it was "
                                           "ignored.")
                                .arg(QLatin1String(field.key), QLatin1String(rule->takes));
        }
        // A file value that is of the wrong type, refused, or empty after trimming keeps whatever
        // the keyring gave, or the default.
        if (const auto it = file.find(field.key); it != file.end()) {
            const QString v = it->is_string()
                                  ? json::toQ(it->get_ref<const std::string&>()).trimmed()
                                  : QString();
            if (!it->is_string())
                warnings << wrongType(field.key, "a text");
            else if (!usable(v))
                warnings << wrongType(field.key, rule->takes);
            else if (!v.isEmpty())
                config.*field.text = v;
        }
        // Trimmed first, so a variable holding only spaces is treated as unset.
        const QString env = m_env.value(QString::fromLatin1(field.env)).trimmed();
        if (env.isEmpty())
            continue;
        if (usable(env)) {
            config.*field.text = env;
            continue;
        }
        // Reached only when the variable was refused; the message names what is used instead,
        // which is the keyring's or the file's value if there is one.
        const QString used = config.*field.text;
        // For a secret, neither the refused variable's value nor the key in use is quoted; the
        // message only says whether a key is used.
        if (rule->secret)
            environment << QStringLiteral("%1 is not %2; %3.")
                               .arg(QLatin1String(field.env), QLatin1String(rule->takes),
                                    used.isEmpty() ? QStringLiteral("no key is used")
                                                   : QStringLiteral("the configured key is used"));
        else
            environment << QStringLiteral("%1 %2 is not %3; using %4.")
                               .arg(QLatin1String(field.env), shownValue(env),
                                    QLatin1String(rule->takes),
                                    used.isEmpty() ? QStringLiteral("none") : shownValue(used));
    }
    // The file's switch is read first and the environment's after it, so the variable wins when it
    // parses.
    if (const auto it = file.find(kMockKey); it != file.end()) {
        if (const auto on = fileSwitch(*it))
            config.mockMode = *on;
        else
            warnings << wrongType(kMockKey, "true or false");
    }
    // The emptiness check trims, and parseSwitch trims again and lowercases, so " ON " is accepted
    // here while the file's fileSwitch would refuse it.
    if (const QString env = m_env.value(QString::fromLatin1(kMockEnv)); !env.trimmed().isEmpty()) {
        if (const auto on = configValues::parseSwitch(env))
            config.mockMode = *on;
        else
            environment << QStringLiteral("%1 %2 is not a switch (true or false, 1 or 0, yes or "
                                          "no, on or off); using %3.")
                               .arg(QLatin1String(kMockEnv), shownValue(env),
                                    config.mockMode ? QStringLiteral("true")
                                                    : QStringLiteral("false"));
    }
    if (const auto it = file.find(kTimeoutKey); it != file.end()) {
        // A clamping message from the file goes only to the log, at every load, and never into
        // `warning`.
        QString clamped; // logged only, as the time limit in use
        // Only a JSON integer is taken: a fractional number or the string "30000" counts as the
        // wrong type, and the earlier value or the default stays.
        if (it->is_number_integer())
            config.generationTimeout = clampedTimeout(it->get<qint64>(), kTimeoutKey, &clamped);
        else
            warnings << wrongType(kTimeoutKey, "a whole number of milliseconds");
        if (!clamped.isEmpty())
            qCWarning(lcConfig).noquote().nospace() << clamped;
    }
    // The variable overrides the file even when the file's own value was clamped, and its message
    // quotes the limit that stays in force.
    if (const QString env = m_env.value(QString::fromLatin1(kTimeoutEnv)).trimmed();
        !env.isEmpty()) {
        bool ok = false;
        // toLongLong fails on anything that is not an integer, such as "30s", and the file's limit
        // or the default then stays in place.
        const qint64 ms = env.toLongLong(&ok);
        QString problem;
        if (ok)
            config.generationTimeout = clampedTimeout(ms, kTimeoutEnv, &problem);
        else
            problem = QStringLiteral("%1 %2 is not a whole number of milliseconds; using %3.")
                          .arg(QLatin1String(kTimeoutEnv), shownValue(env))
                          .arg(config.generationTimeout.count());
        if (!problem.isEmpty())
            environment << problem;
    }
    // File warnings are logged at every call, because the file may be edited between loads.
    for (const QString& line : std::as_const(warnings))
        qCWarning(lcConfig).noquote().nospace() << line;
    for (const QString& line : std::as_const(environment))
        logOnce(line);
    // `warning` gets the file problems first, then the environment ones, one per line; it is empty
    // when there were none.
    if (warning)
        *warning = (warnings + environment).join(QLatin1Char('\n'));
    return config;
}

// Every writer starts here, so a file that exists but cannot be parsed is left untouched instead
// of being replaced by a fresh object.
Result<Json> ConfigStore::readForUpdate() const {
    Result<std::optional<Json>> read = readObject(m_path);
    if (!read)
        return Result<Json>::failure(
            QStringLiteral("The configuration file %1 %2; fix or remove it first, it was left as "
                           "it is.")
                .arg(m_path, read.error()));
    // value_or turns "no file" into an empty object to build on.
    return read->value_or(Json::object());
}

// A key with no rule (accountSalt, mockMode, generationTimeoutMs, or an unknown name) and an empty
// value are never refused here; `set` checks the switch and the number itself.
std::optional<QString> ConfigStore::refusal(const QString& key, const QString& value) {
    const configValues::Rule* rule = configValues::ruleFor(key);
    const QString v = value.trimmed();
    if (!rule || v.isEmpty() || rule->accepts(v))
        return std::nullopt;
    // The sentence about a secret leaves the value out.
    if (rule->secret)
        return QStringLiteral("%1 takes %2; that value is not one.")
            .arg(key, QLatin1String(rule->takes));
    return QStringLiteral("%1 takes %2; %3 is not one.")
        .arg(key, QLatin1String(rule->takes), shownValue(v));
}

// The checks run in order: the key is known, the value is acceptable, the file is parsable. Only
// then is anything written, and every failure leaves the file as it was.
Result<void> ConfigStore::set(const QString& key, const QString& value) const {
    if (!keys().contains(key))
        return Result<void>::failure(
            QStringLiteral("Unknown configuration key \"%1\"; known keys: %2.")
                .arg(key, keys().join(QStringLiteral(", "))));
    if (const auto refused = refusal(key, value))
        return Result<void>::failure(*refused);

    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    Json file = std::move(*read);
    if (key == QLatin1String(kMockKey)) {
        // parseSwitch is the lenient reading, so "yes" is stored as JSON true, which fileSwitch
        // later reads as a boolean.
        const auto on = configValues::parseSwitch(value);
        if (!on)
            return Result<void>::failure(QStringLiteral("mockMode takes true or false."));
        file[kMockKey] = *on;
    } else if (key == QLatin1String(kTimeoutKey)) {
        bool ok = false;
        const qint64 ms = value.toLongLong(&ok);
        // Unlike `load`, which clamps, `set` refuses a limit out of range: 500 fails, while 1000
        // through 600000 is stored as a JSON integer.
        if (!ok || ms < kMinGenerationTimeoutMs || ms > kMaxGenerationTimeoutMs)
            return Result<void>::failure(
                QStringLiteral("generationTimeoutMs takes a whole number of milliseconds from "
                               "%1 to %2.")
                    .arg(kMinGenerationTimeoutMs)
                    .arg(kMaxGenerationTimeoutMs));
        file[kTimeoutKey] = ms;
    } else {
        // Text keys are stored trimmed; an empty value is written as an empty string, which `load`
        // then ignores.
        file[key.toStdString()] = value.trimmed().toStdString();
    }
    return writeFile(file);
}

// Takes any key name, known or not, and writes nothing when the key is absent.
Result<void> ConfigStore::remove(const QString& key) const {
    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    if (!read->contains(key.toStdString()))
        return Result<void>::success();
    read->erase(key.toStdString());
    return writeFile(*read);
}

// Gives an empty list when the file is missing or cannot be parsed, or when its "keyring" entry is
// not an array. Entries that are not strings, or not among `keys`, are skipped.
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

// The key is first removed from the list and, when kept, appended at its end, so it appears once
// at most.
Result<void> ConfigStore::setKeptInKeyring(const QString& key, bool kept) const {
    Result<Json> read = readForUpdate();
    if (!read)
        return Result<void>::failure(read.error());
    Json file = std::move(*read);
    QStringList listed = keyringKeys();
    listed.removeAll(key);
    // Unmarking only drops the name from the list; the file gets no value back here.
    if (kept) {
        listed << key;
        // The file keeps no copy of what the keyring holds.
        file.erase(key.toStdString());
    }
    Json list = Json::array();
    for (const QString& k : std::as_const(listed))
        list.push_back(json::toStd(k));
    // An emptied list removes the "keyring" entry altogether rather than leaving an empty array.
    if (list.empty())
        file.erase(kKeyringKey);
    else
        file[kKeyringKey] = list;
    return writeFile(file);
}

// Also false when the file cannot be parsed, or when the value is not a string or holds only
// spaces.
bool ConfigStore::fileHolds(const QString& key) const {
    const Result<Json> read = readForUpdate();
    if (!read)
        return false;
    const auto it = read->find(key.toStdString());
    return it != read->end() && it->is_string() &&
           !json::toQ(it->get_ref<const std::string&>()).trimmed().isEmpty();
}

// Creates the directory when it is missing and limits it to the owner; a directory that already
// exists keeps its permissions.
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
    // Removes a temporary file left over from an earlier failed write, since NewOnly refuses to
    // open a file that exists.
    QFile::remove(tmpPath);
    QFile tmp(tmpPath);
    // The owner-only mode is applied as the file is created.
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    // Two-space indentation and a final line break.
    const std::string text = file.dump(2) + "\n";
    // A short write, a failed flush or a failed fsync all count as failure; fsync puts the bytes
    // on disk before the rename makes them the file.
    const bool written = tmp.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                         tmp.flush() && ::fsync(tmp.handle()) == 0;
    tmp.close();
    // The temporary file sits in the same directory, so rename replaces the old file in one step.
    // On failure the temporary file is removed and the old file stays.
    if (!written || std::rename(QFile::encodeName(tmpPath).constData(),
                                QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(tmpPath);
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot write the configuration file %1.").arg(m_path));
    }
    return Result<void>::success();
}
