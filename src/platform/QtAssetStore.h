#pragma once

#include "platform/AssetStore.h"

// Assets compiled into the program as Qt resources, under ":/" + their relative path.
class QtAssetStore final : public AssetStore {
public:
    std::optional<QByteArray> read(const QString& path) const override;
};
