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

// What became active, what did not, and why.
struct Report {
    // The analysis hotkey's combination text when it was grabbed (the stored one, or ⌘⇧E for a
    // setting that does not parse); none when it was not.
    std::optional<QString> analysisHotkey;
    // Why the analysis hotkey is not active; none when it is.
    std::optional<QString> analysisProblem;
    // Why a bound template's hotkey is not active, by template id; bindings that work are absent.
    QMap<QString, QString> inactiveTemplates;
};

// Replaces every hotkey of the application: the analysis hotkey from the settings (⌘⇧E when
// the setting does not parse), which toggles the overlay, and one per quick-template binding,
// which toggles it with the template's prompt. Unparsable or refused template hotkeys are
// skipped, and the report says which and why.
// Why a combination with another key than a letter or a digit cannot be the analysis hotkey.
QString unusableProblem(const QString& combo);
// The problem of a new analysis hotkey the desktop refused, when the one before is back in use.
QString keptProblem(const QString& refusal, const QString& keptCombo);

QCoro::Task<Report> registerAll(GlobalHotkeys& hotkeys, const SettingsService& settings,
                                const TemplateBindingsService& bindings,
                                OverlayWindowManager& overlay);

} // namespace hotkeyRegistration
