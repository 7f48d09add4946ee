/*
 * Computes the two key forms a project path can have: the stable SHA-1 form and the older numeric
 * form.
 */
#include "models/ProjectKey.h"

#include <QCryptographicHash>

namespace projectKey {

QString stablePathHash(const QString& path) {
    QString normalized = path.trimmed();
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QString::fromLatin1(
        QCryptographicHash::hash(normalized.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Hashes the path exactly as given, untrimmed and with its backslashes, unlike stablePathHash.
QString legacyKey(const QString& path) {
    quint32 hash = 2166136261u;
    for (QChar c : path) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return QString::number(hash);
}

} // namespace projectKey
