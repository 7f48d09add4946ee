#include "theme/MotionPreference.h"

#include "core/Log.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
std::optional<bool>& forced() {
    static std::optional<bool> value;
    return value;
}
} // namespace

bool MotionPreference::reducedMotion() {
    if (forced())
        return *forced();
    static const bool desktop = [] {
        const QString env = qEnvironmentVariable("VELLARO_REDUCED_MOTION");
        const bool reduced =
            decide(env, env.trimmed().isEmpty() ? readGnomeSetting() : std::nullopt);
        if (reduced)
            qCDebug(lcTheme).noquote().nospace() << "reduced motion";
        return reduced;
    }();
    return desktop;
}

void MotionPreference::force(std::optional<bool> reduced) {
    forced() = reduced;
}

bool MotionPreference::decide(const QString& environment,
                              const std::optional<QString>& enableAnimations) {
    const QString env = environment.trimmed().toLower();
    if (env == QLatin1String("1") || env == QLatin1String("true"))
        return true;
    if (env == QLatin1String("0") || env == QLatin1String("false"))
        return false;
    if (enableAnimations)
        return enableAnimations->trimmed().toLower() == QLatin1String("false");
    return false;
}

std::optional<QString> MotionPreference::readGnomeSetting() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations")});
    // A missing schema or a hung D-Bus must not hold up start-up.
    if (!process.waitForFinished(1000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(100);
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
