/*
 * Keeps one process-wide answer to whether motion is reduced. A forced value wins; otherwise
 * decide() combines the environment with the desktop's last answer. followDesktop reads that
 * answer asynchronously, and it is stored unless a newer call has superseded it.
 */
#include "theme/MotionPreference.h"

#include "core/Async.h"
#include "core/Log.h"
#include "platform/DesktopMotionSetting.h"

namespace {

struct State {
    std::optional<bool> forced;
    std::optional<QString> desktop;
    // Bumped by every followDesktop, so that an answer to an earlier one is dropped.
    int reading = 0;
    // Makes the reduced-motion debug line appear only once.
    bool told = false;
};

State& state() {
    static State value;
    return value;
}

QString environment() {
    return qEnvironmentVariable("VELLARO_REDUCED_MOTION");
}

QCoro::Task<> readDesktop(std::shared_ptr<DesktopMotionSetting> setting, int reading) {
    std::optional<QString> answer = co_await setting->read();
    // A newer followDesktop has run since this read began, so the newer call's outcome is kept.
    if (reading != state().reading)
        co_return;
    state().desktop = std::move(answer);
}

} // namespace

bool MotionPreference::reducedMotion() {
    if (state().forced)
        return *state().forced;
    const bool reduced = decide(environment(), state().desktop);
    if (reduced && !state().told) {
        state().told = true;
        qCDebug(lcTheme).noquote().nospace() << "reduced motion";
    }
    return reduced;
}

void MotionPreference::force(std::optional<bool> reduced) {
    state().forced = reduced;
}

void MotionPreference::followDesktop(std::shared_ptr<DesktopMotionSetting> setting) {
    // Bumped before the early return, so a read still pending is dropped even when no new one
    // starts.
    const int reading = ++state().reading;
    state().desktop.reset();
    if (!setting || !environment().trimmed().isEmpty())
        return;
    async::startDetached(readDesktop(std::move(setting), reading), "reading the motion setting");
}

bool MotionPreference::decide(const QString& environment,
                              const std::optional<QString>& enableAnimations) {
    const QString env = environment.trimmed().toLower();
    // Trimmed and case-insensitive, so " TRUE " counts as reduced.
    if (env == QLatin1String("1") || env == QLatin1String("true"))
        return true;
    if (env == QLatin1String("0") || env == QLatin1String("false"))
        return false;
    // Only "false" disables animations; any other desktop value means full motion.
    if (enableAnimations)
        return enableAnimations->trimmed().toLower() == QLatin1String("false");
    return false;
}
