#pragma once

#include "core/Result.h"
#include "platform/BoxStore.h"

#include <QHash>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The box store on one SQLite database file ("vellaro.db" in the data directory). Each engine
// opens its own connection; WAL lets the windows (and vellaro-cli) read while one writes, and
// synchronous=FULL makes each commit durable before it returns. Reads go to the database every
// time, so a window always sees what the other committed.
class SqliteBoxStore final : public BoxStore {
public:
    static constexpr const char* kFileName = "vellaro.db";

    // Creates the directory when needed and opens (or creates) the database. A directory that
    // cannot be made, or a file that is not a healthy database, is reported in one sentence
    // naming the path; nothing is overwritten.
    static Result<std::unique_ptr<SqliteBoxStore>> open(const QString& directory);
    ~SqliteBoxStore() override;

    QString filePath() const { return m_path; }

    std::optional<Json> get(const QString& box, const BoxKey& key) override;
    void put(const QString& box, const BoxKey& key, const Json& value) override;
    qint64 add(const QString& box, const Json& value) override;
    void remove(const QString& box, const BoxKey& key) override;
    void clear(const QString& box) override;
    QList<BoxEntry> entries(const QString& box) override;
    bool contains(const QString& box, const BoxKey& key) override;
    void rewrite(const QString& box, const QList<BoxEntry>& entries) override;
    QList<BoxEntry> entriesWithText(const QString& box, const QString& field,
                                    const QString& text) override;
    void removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                      const QList<Json>& added) override;
    Json update(const QString& box, const BoxKey& key, const Change& change) override;
    // BEGIN IMMEDIATE … COMMIT; a nested one is a savepoint of the outer.
    void transaction(const std::function<void()>& body) override;
    // The rows this connection changed and the transactions it rolled back, with the
    // database's count of other connections' commits above them.
    quint64 revision() override;
    // secure_delete zeroes freed content in the file; this empties the write-ahead log too.
    void compact() override;

private:
    class Statement;
    SqliteBoxStore(sqlite3* db, QString path);
    Statement prepare(const char* sql);
    void exec(const char* sql);
    [[noreturn]] void fail(const char* what);
    // The (key, value) rows of a query, undecodable values left out.
    QList<BoxEntry> readEntries(const QString& box, Statement& statement);
    std::optional<Json> decode(const QString& box, const BoxKey& key, sqlite3_stmt* stmt,
                               int column);

    sqlite3* m_db = nullptr;
    QString m_path;
    QHash<const char*, sqlite3_stmt*> m_statements;
    int m_transactionDepth = 0;
    quint64 m_rollbacks = 0;
};
