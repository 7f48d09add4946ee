/*
 * Wraps another BoxStore. For the boxes named in the sealed list it encrypts every value and
 * replaces each text key with a keyed hash; all other boxes pass straight through. A sealed row
 * holds only {"$sealed": base64}. Its plaintext is {"k": text key, "v": value}, bound to the box
 * and the stored key, so a row moved to another box or key fails to open. Reads skip, with a
 * warning, any row that fails to open, and entries() sorts the recovered keys back into the inner
 * store's order.
 */
#include "services/stores/SealedBoxStore.h"

#include "core/Log.h"
#include "security/Sealing.h"

#include <algorithm>

namespace {

const char* const kSealedField = "$sealed";
const char* const kKeyField = "k";
const char* const kValueField = "v";
// A stored text key is this mark and the key's keyed hash; no real key is ever stored.
const QString kHashedKeyMark = QStringLiteral("~");

// What a sealed value is bound to: its box and, for a text key, the stored key.
QByteArray associated(const QString& box, const BoxKey& stored) {
    // The data is a fixed prefix, the box name and a newline, followed by the stored text key, or
    // "#" for an integer key.
    QByteArray out = QByteArrayLiteral("vellaro-box\n") + box.toUtf8() + '\n';
    if (const QString* text = std::get_if<QString>(&stored))
        out += text->toUtf8();
    else
        out += '#';
    return out;
}

// SQLite's order: integers first, ascending; then texts by their UTF-8 bytes.
bool storeOrder(const BoxEntry& a, const BoxEntry& b) {
    // For keys 10, 3, "b" and "a" the order is 3, 10, "a", "b": every integer comes before any
    // text.
    const auto* ai = std::get_if<qint64>(&a.first);
    const auto* bi = std::get_if<qint64>(&b.first);
    if (ai && bi)
        return *ai < *bi;
    if (ai || bi)
        return ai != nullptr;
    // Texts are compared as UTF-8 byte arrays, not by QString's own comparison.
    return std::get<QString>(a.first).toUtf8() < std::get<QString>(b.first).toUtf8();
}

bool holdsText(const Json& value, const QString& field, const QString& text) {
    if (!value.is_object())
        return false;
    const auto it = value.find(field.toStdString());
    // A field that is missing or is not a string reads as an empty QString before the comparison.
    const QString found =
        it != value.end() && it->is_string() ? json::toQ(it->get<std::string>()) : QString();
    return found == text;
}

} // namespace

SealedBoxStore::SealedBoxStore(BoxStore& inner, std::shared_ptr<const SecretKey> key,
                               QStringList sealed)
    : m_inner(inner)
    , m_key(std::move(key))
    , m_valueKey(sealing::subkey(*m_key, 1, "boxvalue"))
    , m_nameKey(sealing::subkey(*m_key, 2, "box_keys"))
    , m_sealed(sealed.begin(), sealed.end()) {}

bool SealedBoxStore::looksSealed(const Json& stored) {
    // The check is exactly one field, named "$sealed", so a plain map with that single field would
    // also look sealed.
    return stored.is_object() && stored.size() == 1 && stored.contains(kSealedField);
}

BoxKey SealedBoxStore::storedKey(const QString& box, const BoxKey& key) const {
    const QString* text = std::get_if<QString>(&key);
    // Integer keys are stored as they are; only text keys are hashed.
    if (!text)
        return key;
    // The hash covers the box name, a NUL byte and the key, so the same key in two boxes gives two
    // different stored keys.
    const QByteArray hash = sealing::keyedHash(m_nameKey, box.toUtf8() + '\0' + text->toUtf8());
    return kHashedKeyMark + QString::fromLatin1(hash.toBase64(QByteArray::Base64UrlEncoding |
                                                              QByteArray::OmitTrailingEquals));
}

Json SealedBoxStore::seal(const QString& box, const BoxKey& key, const Json& value) const {
    Json plain = Json::object();
    // The text key travels inside the payload because the stored key is a hash and cannot be
    // turned back into it. Integer keys are left out of the payload.
    if (const QString* text = std::get_if<QString>(&key))
        plain[kKeyField] = json::toStd(*text);
    plain[kValueField] = value;
    const QByteArray sealed =
        sealing::seal(m_valueKey, QByteArray::fromStdString(json::dumpStd(plain)),
                      associated(box, storedKey(box, key)));
    Json out = Json::object();
    out[kSealedField] = sealed.toBase64().toStdString();
    return out;
}

std::optional<BoxEntry> SealedBoxStore::open(const QString& box, const BoxKey& stored,
                                             const Json& value) const {
    const auto skipped = [&](const char* why) -> std::optional<BoxEntry> {
        qCWarning(lcBoxes).noquote().nospace()
            << "skipped an entry " << why << ": " << box << "[" << boxKeyText(stored) << "]";
        return std::nullopt;
    };
    // Plain values and malformed envelopes are skipped rather than returned as they are.
    if (!looksSealed(value) || !value.at(kSealedField).is_string())
        return skipped("that is not sealed");
    const QByteArray sealed =
        QByteArray::fromBase64(QByteArray::fromStdString(value.at(kSealedField)));
    const std::optional<QByteArray> plain =
        sealing::open(m_valueKey, sealed, associated(box, stored));
    if (!plain)
        return skipped("that is not sealed with this account's key for this place");
    std::optional<Json> map = json::parse(plain->toStdString());
    if (!map || !map->is_object() || !map->contains(kValueField))
        return skipped("that cannot be decoded");
    BoxKey key = stored;
    // A text key is recovered from the payload, while an integer key is taken from the row itself.
    if (std::holds_alternative<QString>(stored)) {
        const auto k = map->find(kKeyField);
        if (k == map->end() || !k->is_string())
            return skipped("without its key");
        key = json::toQ(k->get<std::string>());
    }
    return BoxEntry{std::move(key), std::move(map->at(kValueField))};
}

std::optional<Json> SealedBoxStore::openValue(const QString& box, const BoxKey& key,
                                              const std::optional<Json>& stored) const {
    if (!stored)
        return std::nullopt;
    std::optional<BoxEntry> entry = open(box, storedKey(box, key), *stored);
    // The hash names one key; a row that carries another is not this key's.
    if (!entry || entry->first != key)
        return std::nullopt;
    return std::move(entry->second);
}

int SealedBoxStore::sealPlainEntries(const QString& box) {
    if (!sealedBox(box))
        return 0;
    const QList<BoxEntry> rows = m_inner.entries(box);
    QList<BoxEntry> plain;
    QList<BoxEntry> kept;
    for (const BoxEntry& row : rows)
        (looksSealed(row.second) ? kept : plain).append(row);
    if (plain.isEmpty())
        return 0;
    QList<BoxEntry> out;
    out.reserve(rows.size());
    for (const BoxEntry& row : plain)
        out.append({storedKey(box, row.first), seal(box, row.first, row.second)});
    // Sealed rows come last: a value already sealed under the same key wins, as the newer.
    out.append(kept);
    m_inner.rewrite(box, out);
    qCDebug(lcBoxes).noquote().nospace()
        << "sealed " << plain.size() << " entries of " << box << " with the account's key";
    return int(plain.size());
}

std::optional<Json> SealedBoxStore::get(const QString& box, const BoxKey& key) {
    if (!sealedBox(box))
        return m_inner.get(box, key);
    // The lookup goes to the hashed key, and openValue then checks that the opened row names this
    // same key.
    return openValue(box, key, m_inner.get(box, storedKey(box, key)));
}

void SealedBoxStore::put(const QString& box, const BoxKey& key, const Json& value) {
    if (!sealedBox(box))
        return m_inner.put(box, key, value);
    m_inner.put(box, storedKey(box, key), seal(box, key, value));
}

qint64 SealedBoxStore::add(const QString& box, const Json& value) {
    if (!sealedBox(box))
        return m_inner.add(box, value);
    // The store chooses the integer key, and the value is sealed as if keyed 0. Integer keys only
    // add "#" to the bound data, so the value opens under whatever key the store picked.
    return m_inner.add(box, seal(box, qint64(0), value));
}

void SealedBoxStore::remove(const QString& box, const BoxKey& key) {
    // The key is hashed so that the row put() wrote is found.
    m_inner.remove(box, sealedBox(box) ? storedKey(box, key) : key);
}

void SealedBoxStore::clear(const QString& box) {
    m_inner.clear(box);
}

QList<BoxEntry> SealedBoxStore::entries(const QString& box) {
    if (!sealedBox(box))
        return m_inner.entries(box);
    QList<BoxEntry> out;
    // Rows that fail to open are dropped, so entries() can return fewer rows than the inner store
    // holds.
    for (const BoxEntry& row : m_inner.entries(box))
        if (std::optional<BoxEntry> entry = open(box, row.first, row.second))
            out.append(std::move(*entry));
    // The inner order follows the hashed keys, so sorting by the recovered keys gives the order an
    // unsealed box would have.
    std::stable_sort(out.begin(), out.end(), storeOrder);
    return out;
}

bool SealedBoxStore::contains(const QString& box, const BoxKey& key) {
    if (!sealedBox(box))
        return m_inner.contains(box, key);
    // In a sealed box, a row that is stored but fails to open counts as absent.
    return get(box, key).has_value();
}

void SealedBoxStore::rewrite(const QString& box, const QList<BoxEntry>& entries) {
    if (!sealedBox(box))
        return m_inner.rewrite(box, entries);
    QList<BoxEntry> rows;
    rows.reserve(entries.size());
    for (const BoxEntry& e : entries)
        rows.append({storedKey(box, e.first), seal(box, e.first, e.second)});
    m_inner.rewrite(box, rows);
}

QList<BoxEntry> SealedBoxStore::entriesWithText(const QString& box, const QString& field,
                                                const QString& text) {
    if (!sealedBox(box))
        return m_inner.entriesWithText(box, field, text);
    // The store cannot look into sealed values: the box is opened and filtered here.
    QList<BoxEntry> out;
    // Every row of the box is opened before filtering, so the cost grows with the size of the
    // whole box.
    for (BoxEntry& e : entries(box))
        if (holdsText(e.second, field, text))
            out.append(std::move(e));
    return out;
}

void SealedBoxStore::removeAndAdd(const QString& box, const QList<BoxKey>& removed,
                                  const QList<Json>& added) {
    if (!sealedBox(box))
        return m_inner.removeAndAdd(box, removed, added);
    QList<BoxKey> keys;
    keys.reserve(removed.size());
    for (const BoxKey& k : removed)
        keys.append(storedKey(box, k));
    QList<Json> values;
    values.reserve(added.size());
    for (const Json& v : added)
        values.append(seal(box, qint64(0), v));
    m_inner.removeAndAdd(box, keys, values);
}

Json SealedBoxStore::update(const QString& box, const BoxKey& key, const Change& change) {
    if (!sealedBox(box))
        return m_inner.update(box, key, change);
    Json result;
    // The change receives the opened current value, or none when the row is missing or fails to
    // open. Its result is sealed under the same key for the inner store to write.
    m_inner.update(box, storedKey(box, key), [&](const std::optional<Json>& current) {
        result = change(openValue(box, key, current));
        return seal(box, key, result);
    });
    return result;
}

quint64 SealedBoxStore::revision() {
    // The revision and compaction belong to the inner store as a whole and are not tied to any
    // box.
    return m_inner.revision();
}

void SealedBoxStore::compact() {
    m_inner.compact();
}
