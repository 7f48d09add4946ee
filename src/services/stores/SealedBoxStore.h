#pragma once

#include "platform/BoxStore.h"
#include "security/SecretKey.h"

#include <QSet>
#include <QStringList>

#include <memory>

// One account's boxes, sealed with that account's data key over the store that holds every
// box: each value is stored as {"$sealed": Base64 of an XChaCha20-Poly1305 text} of the key and
// the value, bound to the box's name (and, for a text key, the key), so that no other account,
// nor anyone without the key, reads it or moves it to another box or record. A text key can
// carry data (a project's path), so it is stored as a keyed hash; `entries()` gives the real
// keys back in the store's order. Boxes not named stay as they are. A row that is not sealed
// with this key reads as absent (and is logged), as an undecodable row does; `sealPlainEntries`
// seals what an earlier version left in the clear.
//
// Integer keys are chosen by the store inside its own write (`add`, `removeAndAdd`), so values
// under them are bound to their box but not to their position in it.
class SealedBoxStore final : public BoxStore {
public:
    SealedBoxStore(BoxStore& inner, std::shared_ptr<const SecretKey> key, QStringList sealed);

    // Rewrites `box` sealed, in one step, when it still holds values in the clear: nothing is
    // lost, and a crash leaves the box as it was. The number of values sealed (0: nothing to do).
    int sealPlainEntries(const QString& box);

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
    quint64 revision() override;
    void transaction(const std::function<void()>& body) override { m_inner.transaction(body); }
    void compact() override;

    // Whether a stored value has the sealed form (sealed with any key).
    static bool looksSealed(const Json& stored);

private:
    bool sealedBox(const QString& box) const { return m_sealed.contains(box); }
    BoxKey storedKey(const QString& box, const BoxKey& key) const;
    Json seal(const QString& box, const BoxKey& key, const Json& value) const;
    // The real key and value of a stored row; none when it is not sealed with this key here.
    std::optional<BoxEntry> open(const QString& box, const BoxKey& stored, const Json& value) const;
    std::optional<Json> openValue(const QString& box, const BoxKey& key,
                                  const std::optional<Json>& stored) const;

    BoxStore& m_inner;
    std::shared_ptr<const SecretKey> m_key;
    SecretKey m_valueKey;
    SecretKey m_nameKey;
    QSet<QString> m_sealed;
};
