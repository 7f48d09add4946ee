#include "platform/QtAssetStore.h"

#include <QFile>

std::optional<QByteArray> QtAssetStore::read(const QString& path) const {
    // Only resource paths: an asset name never reaches the real file system.
    if (path.contains(QLatin1String("..")))
        return std::nullopt;
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
