#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class GlobalHotkeys;
class OverlayWindowManager;
class SettingsService;
class TemplateBindingsService;

namespace hotkeyRegistration {

// What did not become active, and why.
struct Report {
    // Why the analysis hotkey is not active; none when it is.
    std::optional<QString> analysisProblem;
    // Why a bound template's hotkey is not active, by template id; bindings that work are absent.
    QMap<QString, QString> inactiveTemplates;
};

// Replaces every hotkey of the application: the analysis hotkey from the settings (⌘⇧E when
// the setting does not parse), which toggles the overlay, and one per quick-template binding,
// which toggles it with the template's prompt. Unparsable or refused template hotkeys are
// skipped, and the report says which and why.
QCoro::Task<Report> registerAll(GlobalHotkeys& hotkeys, const SettingsService& settings,
                                const TemplateBindingsService& bindings,
                                OverlayWindowManager& overlay);

} // namespace hotkeyRegistration
