/*
 * Gives keys a text form, hands out box handles bound to a store and a name, and lists a box's
 * keys or values from one read of its entries.
 */
#include "platform/BoxStore.h"

// Integer 42 gives "42", and the text "42" gives the same text.
QString boxKeyText(const BoxKey& key) {
    if (const auto* i = std::get_if<qint64>(&key))
        return QString::number(*i);
    return std::get<QString>(key);
}

Box BoxStore::box(const QString& name) {
    return Box(this, name);
}

// `keys` and `values` each read the entries separately, so calling both reads the box twice.
QList<BoxKey> Box::keys() const {
    QList<BoxKey> out;
    for (const BoxEntry& e : entries())
        out << e.first;
    return out;
}

QList<Json> Box::values() const {
    QList<Json> out;
    for (const BoxEntry& e : entries())
        out << e.second;
    return out;
}
