#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Read-only files that ship with the application, addressed by their relative path
// ("assets/knowledge/tool_syntax.json").
class AssetStore {
public:
    virtual ~AssetStore() = default;
    // The file's bytes, none when there is no such asset.
    virtual std::optional<QByteArray> read(const QString& path) const = 0;
};
