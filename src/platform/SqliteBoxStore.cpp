#include "platform/SqliteBoxStore.h"

#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS box_entries ("
                                "  box TEXT NOT NULL,"
                                "  key NOT NULL," // no type: integers and texts keep their own
                                "  value TEXT NOT NULL,"
                                "  PRIMARY KEY (box, key)"
                                ") WITHOUT ROWID";

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The store holds prompts, file names and password hashes: the directory is the owner's alone
// (0700) and the database with its WAL and shared-memory files 0600. A missing database file is
// created 0600 before SQLite opens it, so SQLite gives the same mode to the -wal and -shm files
// it makes. Looser modes left by an earlier version are tightened, said in one log line.
void makePrivate(const QString& directory, const QString& path) {
    QStringList tightened;
    const auto tighten = [&](const QString& file, mode_t mode) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(file);
        if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) ||
            (st.st_mode & 0777 & ~mode) == 0)
            return;
        if (::chmod(name.constData(), mode) == 0)
            tightened << QStringLiteral("%1 (was %2)")
                             .arg(QDir::toNativeSeparators(file))
                             .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    };
    tighten(directory, 0700);
    // Created here only when absent, so that it is private from its first byte. An existing file
    // is never opened: closing any descriptor of it would drop the locks that this process's
    // other connections hold on it, and another process would then take itself for the last
    // user and delete the write-ahead log under them.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        tighten(file, 0600);
    if (!tightened.isEmpty())
        qCDebug(lcBoxes).noquote().nospace()
            << "made private to this user: " << tightened.join(QStringLiteral(", "));
}

} // namespace

// A cached prepared statement, reset and unbound when the scope ends.
class SqliteBoxStore::Statement {
public:
    Statement(SqliteBoxStore* store, sqlite3_stmt* stmt)
        : m_store(store)
        , m_stmt(stmt) {}
    ~Statement() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        check(
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& key(int index, const BoxKey& key) {
        if (const auto* i = std::get_if<qint64>(&key)) {
            check(sqlite3_bind_int64(m_stmt, index, *i));
            return *this;
        }
        return text(index, std::get<QString>(key));
    }
    Statement& json(int index, const Json& value) {
        const std::string text = json::dumpStd(value);
        check(sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row; fails the store on an error.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_store->fail("step");
        return false;
    }
    sqlite3_stmt* raw() const { return m_stmt; }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            m_store->fail("bind");
    }
    SqliteBoxStore* m_store;
    sqlite3_stmt* m_stmt;
};

static BoxKey readKey(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_INTEGER)
        return qint64(sqlite3_column_int64(stmt, column));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

Result<std::unique_ptr<SqliteBoxStore>> SqliteBoxStore::open(const QString& directory) {
    using R = Result<std::unique_ptr<SqliteBoxStore>>;
    if (!QDir().mkpath(directory) || !QFileInfo(directory).isDir())
        return R::failure(QStringLiteral("Vellaro cannot create its data directory at %1.")
                              .arg(QDir::toNativeSeparators(directory)));

    const QString path = QDir(directory).filePath(QLatin1String(kFileName));
    makePrivate(directory, path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failure = [&](const QString& reason) {
        sqlite3_close_v2(db);
        return R::failure(QStringLiteral("Vellaro cannot open its data store at %1: %2.")
                              .arg(QDir::toNativeSeparators(path), reason));
    };
    if (rc != SQLITE_OK)
        return failure(db ? sqliteMessage(db) : QStringLiteral("out of memory"));

    sqlite3_busy_timeout(db, 5000);
    // quick_check reads every page once; a damaged file is refused before anything writes.
    // secure_delete: a removed or replaced value (a prompt sealed in place of its clear text)
    // is overwritten in the file, not left in a free page.
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                           "PRAGMA secure_delete=ON", kSchema};
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK)
        return failure(sqliteMessage(db));
    const int checkRc = sqlite3_step(check);
    const QString verdict =
        checkRc == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
            : sqliteMessage(db);
    sqlite3_finalize(check);
    if (verdict != QLatin1String("ok"))
        return failure(QStringLiteral("the file is damaged (%1)").arg(verdict));
    for (const char* sql : setup) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString reason = QString::fromUtf8(error ? error : "unknown error");
            sqlite3_free(error);
            return failure(reason);
        }
    }
    return std::unique_ptr<SqliteBoxStore>(new SqliteBoxStore(db, path));
}

SqliteBoxStore::SqliteBoxStore(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path)) {}

SqliteBoxStore::~SqliteBoxStore() {
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

void SqliteBoxStore::fail(const char* what) {
    const QString cause = sqliteMessage(m_db);
    qCWarning(lcBoxes).noquote().nospace()
        << "box store " << what << " failed on " << m_path << ": " << cause;
    throw BoxStoreError(QDir::toNativeSeparators(m_path), cause);
}

SqliteBoxStore::Statement SqliteBoxStore::prepare(const char* sql) {
    sqlite3_stmt*& stmt = m_statements[sql];
    if (!stmt &&
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        m_statements.remove(sql);
        fail("prepare");
    }
    return Statement(this, stmt);
}

void SqliteBoxStore::exec(const char* sql) {
    Statement s = prepare(sql);
    while (s.step()) {
    }
}

std::optional<Json> SqliteBoxStore::decode(const QString& box, const BoxKey& key,
                                           sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    std::optional<Json> value =
        json::parse(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, column))));
    if (!value)
        qCWarning(lcBoxes).noquote().nospace()
            << "skipped an entry that cannot be decoded: " << box << "[" << boxKeyText(key) << "]";
    return value;
}

std::optional<Json> SqliteBoxStore::get(const QString& box, const BoxKey& key) {
    Statement s = prepare("SELECT value FROM box_entries WHERE box = ?1 AND key = ?2");
    s.text(1, box).key(2, key);
    if (!s.step())
        return std::nullopt;
    return decode(box, key, s.raw(), 0);
}

void SqliteBoxStore::put(const QString& box, const BoxKey& key, const Json& value) {
    Statement s =
        prepare("INSERT OR REPLACE INTO box_entries (box, key, value) VALUES (?1, ?2, ?3)");
    s.text(1, box).key(2, key).json(3, value);
    s.step();
}

qint64 SqliteBoxStore::add(const QString& box, const Json& value) {
    // One statement, so the next key is chosen and taken in the same transaction.
    Statement s = prepare(
        "INSERT INTO box_entries (box, key, value) SELECT ?1, COALESCE(MAX(key) + 1, 0), ?2 "
        "FROM box_entries WHERE box = ?1 AND typeof(key) = 'integer' RETURNING key");
    s.text(1, box).json(2, value);
    if (!s.step())
        fail("add");
    const qint64 key = sqlite3_column_int64(s.raw(), 0);
    while (s.step()) {
    }
    return key;
}

void SqliteBoxStore::remove(const QString& box, const BoxKey& key) {
    Statement s = prepare("DELETE FROM box_entries WHERE box = ?1 AND key = ?2");
    s.text(1, box).key(2, key);
    s.step();
}

void SqliteBoxStore::clear(const QString& box) {
    Statement s = prepare("DELETE FROM box_entries WHERE box = ?1");
    s.text(1, box);
    s.step();
}

QList<BoxEntry> SqliteBoxStore::readEntries(const QString& box, Statement& s) {
    QList<BoxEntry> out;
    while (s.step()) {
        BoxKey key = readKey(s.raw(), 0);
        if (std::optional<Json> value = decode(box, key, s.raw(), 1))
            out.append({std::move(key), std::move(*value)});
    }
    return out;
}

QList<BoxEntry> SqliteBoxStore::entries(const QString& box) {
    Statement s = prepare("SELECT key, value FROM box_entries WHERE box = ?1 ORDER BY key");
    s.text(1, box);
    return readEntries(box, s);
}

bool SqliteBoxStore::contains(const QString& box, const BoxKey& key) {
    return get(box, key).has_value();
}

QList<BoxEntry> SqliteBoxStore::entriesWithText(const QString& box, const QString& field,
                                                const QString& text) {
    // CASE guarantees json_valid runs first: a damaged row must not fail the whole query.
    Statement s = prepare(
        "SELECT key, value FROM box_entries WHERE box = ?1 AND CASE WHEN json_valid(value) AND "
        "json_type(value) = 'object' THEN (CASE WHEN json_type(value, ?2) = 'text' THEN "
        "json_extract(value, ?2) ELSE '' END) = ?3 ELSE 0 END ORDER BY key");
    const QString path = QStringLiteral("$.\"%1\"").arg(field);
    s.text(1, box).text(2, path).text(3, text);
    return readEntries(box, s);
}

void SqliteBoxStore::transaction(const std::function<void()>& body) {
    // IMMEDIATE takes the write lock before the first read, so a read-modify-write of another
    // connection waits (busy timeout) instead of working on the same old value.
    const bool outermost = m_transactionDepth == 0;
    exec(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
    ++m_transactionDepth;
    try {
        body();
        exec(outermost ? "COMMIT" : "RELEASE nested");
        --m_transactionDepth;
    } catch (...) {
        --m_transactionDepth;
        // After a full disk or an I/O error SQLite may have rolled back already; these are then
        // no-ops.
        sqlite3_exec(m_db, outermost ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested", nullptr,
                     nullptr, nullptr);
        ++m_rollbacks;
        throw;
    }
}

void SqliteBoxStore::removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                                  const QList<Json>& added) {
    transaction([&] {
        for (const BoxKey& key : removed)
            remove(box, key);
        for (const Json& value : added)
            add(box, value);
    });
}

void SqliteBoxStore::rewrite(const QString& box, const QList<BoxEntry>& entries) {
    transaction([&] {
        clear(box);
        for (const BoxEntry& e : entries)
            put(box, e.first, e.second);
    });
}

quint64 SqliteBoxStore::revision() {
    Statement s = prepare("PRAGMA data_version");
    const quint64 others = s.step() ? quint64(sqlite3_column_int64(s.raw(), 0)) : 0;
    // Both counts only grow; a rollback leaves the changes it undid counted.
    return (others << 40) + quint64(sqlite3_total_changes64(m_db)) + m_rollbacks;
}

void SqliteBoxStore::compact() {
    // Waits for readers up to the busy timeout; when it cannot finish, the log is emptied by a
    // later checkpoint instead.
    sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

Json SqliteBoxStore::update(const QString& box, const BoxKey& key, const Change& change) {
    Json stored;
    transaction([&] {
        stored = change(get(box, key));
        put(box, key, stored);
    });
    return stored;
}
