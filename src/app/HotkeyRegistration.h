#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class GlobalHotkeys;
class OverlayWindowManager;
class SettingsService;
class TemplateBindingsService;

namespace hotkeyRegistration {

// Replaces every hotkey of the application: the analysis hotkey from the settings (⌘⇧E when
// the setting does not parse), which toggles the overlay, and one per quick-template binding,
// which toggles it with the template's prompt. Unparsable or refused template hotkeys are
// skipped. Returns why the analysis hotkey is not active, or none when it is.
QCoro::Task<std::optional<QString>> registerAll(GlobalHotkeys& hotkeys,
                                                const SettingsService& settings,
                                                const TemplateBindingsService& bindings,
                                                OverlayWindowManager& overlay);

} // namespace hotkeyRegistration
