#pragma once

#include "app/OverlayWindowManager.h"
#include "services/stores/SettingsService.h"
#include "services/stores/TemplateBindingsService.h"

#include "MemoryBoxStore.h"
#include "OneWindowService.h"

#include <optional>

// What registering the hotkeys reads and drives, in memory: the settings, the template bindings
// and an overlay manager whose window is a flag.
struct HotkeyStores {
    MemoryBoxStore store;
    Box handoff = store.box(QStringLiteral("overlay_handoff"));
    SettingsService settings{store.box(QStringLiteral("app_settings"))};
    TemplateBindingsService bindings{store.box(QStringLiteral("template_bindings"))};
    OneWindowService windows;
    OverlayWindowManager overlay{windows, handoff, [] { return std::nullopt; },
                                 [] { return QString(); }};

    // The prompt a template hotkey left for the overlay, if any.
    std::optional<Json> prefill() const { return handoff.get(OverlayWindowManager::kPrefillKey); }
};
