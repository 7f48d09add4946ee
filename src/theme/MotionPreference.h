#pragma once

#include <QString>

#include <optional>

// Whether the desktop asks for reduced motion. Every animation of the theme asks here.
class MotionPreference {
public:
    // The desktop's answer, read once (VELLARO_REDUCED_MOTION=1|0 wins over GNOME's
    // enable-animations), unless forced.
    static bool reducedMotion();
    // Forces an answer (tools, tests); nullopt goes back to the desktop's.
    static void force(std::optional<bool> reduced);

    // The rule itself: the environment value, then the gsettings answer, else full motion.
    static bool decide(const QString& environment, const std::optional<QString>& enableAnimations);

private:
    static std::optional<QString> readGnomeSetting();
};
