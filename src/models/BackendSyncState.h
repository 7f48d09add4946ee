#pragma once

#include "core/EnumNames.h"

#include <QString>

#include <optional>

enum class BackendSyncMode { localOnly, cloudReady };

template <> struct EnumNames<BackendSyncMode> : enumNames::Names<"localOnly", "cloudReady"> {};

namespace backendSyncMode {
// What a view shows for the mode when the state carries no message.
QString description(BackendSyncMode v);
} // namespace backendSyncMode

struct BackendSyncState {
    BackendSyncMode mode = BackendSyncMode::localOnly;
    std::optional<QString> message;

    // The message, or the mode's own description.
    QString displayText() const;
};
