#pragma once

#include <QString>

#include <memory>
#include <optional>

class DesktopMotionSetting;

// Whether the desktop asks for reduced motion. Only the animation primitive asks here.
class MotionPreference {
public:
    // Forced, else VELLARO_REDUCED_MOTION=1|0, else the desktop's answer once it has come, else
    // full motion.
    static bool reducedMotion();
    // Forces an answer (tools, tests); nullopt goes back to the desktop's.
    static void force(std::optional<bool> reduced);
    // Asks the desktop, unless the environment already decides, and returns at once: until the
    // answer comes, motion is full; the animations after it follow it. A later call replaces the
    // earlier one and its answer.
    static void followDesktop(std::shared_ptr<DesktopMotionSetting> setting);

    // The rule itself: the environment value, then the desktop's answer, else full motion.
    static bool decide(const QString& environment, const std::optional<QString>& enableAnimations);
};
