#pragma once

#include "core/Json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

// A box key: an integer or a text. Integers sort before texts, each ascending.
using BoxKey = std::variant<qint64, QString>;
using BoxEntry = std::pair<BoxKey, Json>;

QString boxKeyText(const BoxKey& key);

// Raised when the store itself fails (disk full, a read-only file, a file locked for too long).
// It ends the operation that wrote; the windows turn it into their failure message and
// vellaro-cli into `sentence()`.
class BoxStoreError : public std::runtime_error {
public:
    BoxStoreError(QString path, QString cause)
        : std::runtime_error(
              QStringLiteral("the data store at %1 failed: %2").arg(path, cause).toStdString())
        , m_path(std::move(path))
        , m_cause(std::move(cause)) {}

    const QString& path() const { return m_path; }
    const QString& cause() const { return m_cause; }
    // One sentence for the user: where the data lives and what went wrong.
    QString sentence() const {
        return QStringLiteral("Vellaro could not save to its data store at %1: %2.")
            .arg(m_path, m_cause);
    }

private:
    QString m_path;
    QString m_cause;
};

class Box;

// The persistent key-value store: named boxes of JSON values. Every write is durable when it
// returns, and a read sees every committed write, whoever made it. A stored value that cannot
// be decoded counts as absent (and is logged).
class BoxStore {
public:
    virtual ~BoxStore() = default;

    Box box(const QString& name);

    virtual std::optional<Json> get(const QString& box, const BoxKey& key) = 0;
    virtual void put(const QString& box, const BoxKey& key, const Json& value) = 0;
    // Stores under the next integer key (one above the largest, 0 in an empty box).
    virtual qint64 add(const QString& box, const Json& value) = 0;
    virtual void remove(const QString& box, const BoxKey& key) = 0;
    virtual void clear(const QString& box) = 0;
    virtual QList<BoxEntry> entries(const QString& box) = 0;
    virtual bool contains(const QString& box, const BoxKey& key) = 0;
    // Replaces the whole content of a box in one step: a crash leaves the old or the new.
    virtual void rewrite(const QString& box, const QList<BoxEntry>& entries) = 0;
    // The entries whose value is a map holding `text` under `field`, in key order; a missing
    // or non-text field reads as the empty text. Lets a caller find its records without
    // decoding the rest of the box.
    virtual QList<BoxEntry> entriesWithText(const QString& box, const QString& field,
                                            const QString& text) = 0;
    // Removes `removed` and stores `added` under the next integer keys, in one step.
    virtual void removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                              const QList<Json>& added) = 0;
    // Reads the value under `key` (none when absent or undecodable) and stores what `change`
    // makes of it, in one transaction that no other writer, in this process or another, can
    // interleave with: a read-modify-write that loses no concurrent update. Returns the value
    // stored.
    using Change = std::function<Json(const std::optional<Json>& current)>;
    virtual Json update(const QString& box, const BoxKey& key, const Change& change) = 0;
    // Runs `body` as one transaction over every box of this store: the writes made inside it
    // are all stored when it returns, and none is when it throws (the exception goes on to the
    // caller). A transaction begun inside another joins it; should the inner one throw, its own
    // writes are undone and the outer one decides about the rest. Nothing else writes while it
    // runs, so `body` must not wait (no co_await). A decorating store forwards it to the store
    // it wraps. After a rolled-back transaction `revision()` differs from every value it had
    // before or inside it, so no cache keeps what was undone.
    virtual void transaction(const std::function<void()>& body) = 0;
    // A number that differs after any committed write, by this store or another writer of the
    // same data: equal revisions mean nothing changed in between, so what was decoded at the
    // first can be used again.
    virtual quint64 revision() = 0;
    // Wipes from the store's files what removed or replaced values left behind (old pages of
    // a write-ahead log), once values that must not stay readable were rewritten.
    virtual void compact() {}
};

// A handle on one box of a store; cheap to copy.
class Box {
public:
    Box() = default;
    Box(BoxStore* store, QString name)
        : m_store(store)
        , m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    bool isOpen() const { return m_store != nullptr; }

    std::optional<Json> get(const BoxKey& key) const { return m_store->get(m_name, key); }
    void put(const BoxKey& key, const Json& value) const { m_store->put(m_name, key, value); }
    qint64 add(const Json& value) const { return m_store->add(m_name, value); }
    void remove(const BoxKey& key) const { m_store->remove(m_name, key); }
    void clear() const { m_store->clear(m_name); }
    bool contains(const BoxKey& key) const { return m_store->contains(m_name, key); }
    QList<BoxEntry> entries() const { return m_store->entries(m_name); }
    QList<BoxKey> keys() const;
    QList<Json> values() const;
    void rewrite(const QList<BoxEntry>& entries) const { m_store->rewrite(m_name, entries); }
    QList<BoxEntry> entriesWithText(const QString& field, const QString& text) const {
        return m_store->entriesWithText(m_name, field, text);
    }
    void removeAndAdd(const QList<BoxKey>& removed, const QList<Json>& added) const {
        m_store->removeAndAdd(m_name, removed, added);
    }
    Json update(const BoxKey& key, const BoxStore::Change& change) const {
        return m_store->update(m_name, key, change);
    }
    quint64 revision() const { return m_store->revision(); }

private:
    BoxStore* m_store = nullptr;
    QString m_name;
};
