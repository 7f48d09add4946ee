/*
 * Registers the application's global hotkeys and reports the result. registerAll first drops every
 * hotkey, then registers the analysis hotkey from the settings and one hotkey per quick-template
 * binding. Each template hotkey toggles the overlay with that template's prompt. Failures do not
 * stop the run: they are recorded in the Report as the analysis problem or, per template id, as
 * the reason that binding is inactive. The problem-sentence helpers build the text shown to the
 * user, naming keys through hotkeyCombo::keyNames.
 */
#include "app/HotkeyRegistration.h"

#include "app/OverlayWindowManager.h"
#include "core/Async.h"
#include "core/Log.h"
#include "models/QuickTemplate.h"
#include "platform/GlobalHotkeys.h"
#include "platform/HotkeyCombo.h"
#include "services/stores/SettingsService.h"
#include "services/stores/TemplateBindingsService.h"

namespace hotkeyRegistration {

namespace {

// Built here, outside the coroutine, so that its captures live in the returned function alone.
std::function<void()> analysisAction(OverlayWindowManager& overlay) {
    // The toggle action is copied when the hotkey is registered, not looked up when it fires.
    return [toggle = overlay.toggleAction()] {
        qCDebug(lcHotkey).noquote().nospace() << "analysis hotkey fired → overlay.toggle()";
        toggle();
    };
}

// The hotkey and the text it is shown by: the stored text as written, or the default's.
struct AnalysisHotkey {
    QKeyCombination hotkey;
    QString shown;
};

AnalysisHotkey analysisHotkeyFor(const QString& combo) {
    // A stored combination that parses is shown exactly as stored; otherwise the default
    // combination and its text are used together.
    if (std::optional<QKeyCombination> parsed = hotkeyCombo::parse(combo))
        return {*parsed, combo};
    return {hotkeyCombo::defaultAnalysisHotkey(), hotkeyCombo::kDefaultAnalysisHotkey.toString()};
}

QString unavailableProblem() {
    return QStringLiteral("Global hotkeys are not available on this desktop. Bind the command "
                          "\"Vellaro --toggle\" to a key in your desktop's keyboard settings.");
}

// Said on the row of a binding that cannot become a global hotkey.
QString unparsableBinding() {
    return QStringLiteral("Only a letter or a digit, with modifiers, can be a global hotkey.");
}

QString refusedProblem(const QString& combo, const QString& reason) {
    return QStringLiteral("The analysis hotkey %1 could not be registered: %2").arg(combo, reason);
}

} // namespace

QString unusableProblem(const QString& combo) {
    return QStringLiteral("%1 cannot be the analysis hotkey. %2")
        .arg(hotkeyCombo::keyNames(combo), unparsableBinding());
}

QString keptProblem(const QString& refusal, const QString& keptCombo) {
    // Adds a full stop only if one is missing. For example, "Refused" with "⌘⇧E" gives "Refused.
    // Super+Shift+E stays in use."
    const QString sentence = refusal.endsWith(QLatin1Char('.')) ? refusal : refusal + u'.';
    return sentence + QStringLiteral(" %1 stays in use.").arg(hotkeyCombo::keyNames(keptCombo));
}

QCoro::Task<Report> registerAll(GlobalHotkeys& hotkeys, const SettingsService& settings,
                                const TemplateBindingsService& bindings,
                                OverlayWindowManager& overlay) {
    // Hotkeys are dropped first, so running this again replaces bindings instead of adding
    // duplicates.
    co_await hotkeys.unregisterAll();
    Report report;
    if (!hotkeys.isAvailable()) {
        qCWarning(lcHotkey).noquote().nospace()
            << "global hotkeys unavailable; use \"Vellaro --toggle\" from a desktop "
               "shortcut";
        report.analysisProblem = unavailableProblem();
        // On a desktop without global hotkeys, every binding is reported inactive with the same
        // sentence and nothing is registered.
        for (const auto& binding : bindings.all())
            report.inactiveTemplates.insert(
                binding.first, QStringLiteral("Global hotkeys are not available on this desktop."));
        co_return report;
    }

    const AnalysisHotkey analysis = analysisHotkeyFor(settings.hotkeyCombo());
    const Result<void> registered =
        co_await hotkeys.registerHotkey(analysis.hotkey, analysisAction(overlay));
    if (registered) {
        qCDebug(lcHotkey).noquote().nospace()
            << "analysis hotkey " << analysis.shown << " registered";
        report.analysisHotkey = analysis.shown;
    }
    // A refused analysis hotkey is recorded, but template registration still goes on.
    if (!registered) {
        qCWarning(lcHotkey).noquote().nospace()
            << "analysis hotkey " << analysis.shown << " refused: " << registered.error();
        report.analysisProblem = refusedProblem(analysis.shown, registered.error());
    }

    int templates = 0;
    for (const auto& [templateId, templateCombo] : bindings.all()) {
        const std::optional<QKeyCombination> hotkey = hotkeyCombo::parse(templateCombo);
        // A template whose text does not parse is skipped without asking the desktop.
        if (!hotkey) {
            report.inactiveTemplates.insert(templateId, unparsableBinding());
            continue;
        }
        const QuickTemplate& chosen = quickTemplates::byId(templateId);
        // Each template gets its own toggle action carrying that template's prompt.
        const Result<void> taken =
            co_await hotkeys.registerHotkey(*hotkey, overlay.toggleAction(chosen.prompt));
        // Only hotkeys the desktop accepted are counted in the logged total.
        if (taken)
            ++templates;
        else {
            qCWarning(lcHotkey).noquote().nospace()
                << "template hotkey " << templateCombo << " refused: " << taken.error();
            report.inactiveTemplates.insert(templateId, taken.error());
        }
    }
    qCDebug(lcHotkey).noquote().nospace() << templates << " template hotkeys registered";
    co_return report;
}

} // namespace hotkeyRegistration
