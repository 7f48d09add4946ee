/*
 * Defines one logging category per area, all under the "vellaro." prefix. A message handler prints
 * the lines of those categories as "[area] text" on standard error and passes every other line to
 * the handler installed before it. install sets that handler only once per process, however often
 * it is called.
 */
#include "core/Log.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcAccounts, "vellaro.accounts")
Q_LOGGING_CATEGORY(lcAnalysis, "vellaro.analysis")
Q_LOGGING_CATEGORY(lcAsync, "vellaro.async")
Q_LOGGING_CATEGORY(lcAudit, "vellaro.audit")
Q_LOGGING_CATEGORY(lcAuth, "vellaro.auth")
Q_LOGGING_CATEGORY(lcBoxes, "vellaro.boxes")
Q_LOGGING_CATEGORY(lcConfig, "vellaro.config")
Q_LOGGING_CATEGORY(lcGemini, "vellaro.gemini")
Q_LOGGING_CATEGORY(lcHistory, "vellaro.history")
Q_LOGGING_CATEGORY(lcHotkey, "vellaro.hotkey")
Q_LOGGING_CATEGORY(lcInstance, "vellaro.instance")
Q_LOGGING_CATEGORY(lcIpc, "vellaro.ipc")
Q_LOGGING_CATEGORY(lcKnowledge, "vellaro.knowledge")
Q_LOGGING_CATEGORY(lcMainFlow, "vellaro.main-flow")
Q_LOGGING_CATEGORY(lcNotifications, "vellaro.notifications")
Q_LOGGING_CATEGORY(lcOverlay, "vellaro.overlay")
Q_LOGGING_CATEGORY(lcOverlayManager, "vellaro.overlay-manager")
Q_LOGGING_CATEGORY(lcProfile, "vellaro.profile")
Q_LOGGING_CATEGORY(lcProjects, "vellaro.projects")
Q_LOGGING_CATEGORY(lcRedactor, "vellaro.redactor")
Q_LOGGING_CATEGORY(lcSettings, "vellaro.settings")
Q_LOGGING_CATEGORY(lcShell, "vellaro.shell")
Q_LOGGING_CATEGORY(lcSnapshot, "vellaro.snapshot")
Q_LOGGING_CATEGORY(lcState, "vellaro.state")
Q_LOGGING_CATEGORY(lcTemplates, "vellaro.templates")
Q_LOGGING_CATEGORY(lcTheme, "vellaro.theme")
Q_LOGGING_CATEGORY(lcVerify, "vellaro.verify")

namespace {

constexpr char kPrefix[] = "vellaro.";

// The area of one of our categories ("overlay" of "vellaro.overlay"); empty for any other.
QLatin1String areaOf(const QMessageLogContext& context) {
    // A message without a category pointer counts as an empty category, so it is never treated as
    // ours.
    const QLatin1String category(context.category ? context.category : "");
    const QLatin1String prefix(kPrefix);
    return category.startsWith(prefix) ? category.mid(prefix.size()) : QLatin1String();
}

QtMessageHandler& previousHandler() {
    // A function-local static, so it is null until install runs, whatever the order of static
    // initialisation.
    static QtMessageHandler handler = nullptr;
    return handler;
}

void print(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Lines of other categories go to the earlier handler; when the stored pointer is null, they
    // are dropped.
    if (areaOf(context).isEmpty()) {
        if (QtMessageHandler previous = previousHandler())
            previous(type, context, message);
        return;
    }
    const QByteArray line = logging::formatLine(context, message).toLocal8Bit() + '\n';
    // Each line is written and flushed at once, so buffering does not hold back or reorder it.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

namespace logging {

QString formatLine(const QMessageLogContext& context, const QString& message) {
    const QLatin1String area = areaOf(context);
    if (area.isEmpty())
        return message;
    return QLatin1Char('[') + area + QLatin1String("] ") + message;
}

void install() {
    // The static's initialiser runs once, so a second call cannot store print as its own
    // predecessor and recurse forever.
    static const bool installed = [] {
        previousHandler() = qInstallMessageHandler(print);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace logging
