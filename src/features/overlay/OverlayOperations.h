#pragma once

#include "models/AnalysisPreferences.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class AppState;

// The state operations the overlay's screens start. They go through this seam so that the
// screens can be exercised without running a real analysis.
struct OverlayOperations {
    std::function<QCoro::Task<>(QString text, AnalysisPreferences preferences)> analyze;
    std::function<void()> editLastPrompt;
    std::function<QCoro::Task<int>()> syncDetectedProjects;

    // The operations of the given state.
    static OverlayOperations of(AppState& state);
};
