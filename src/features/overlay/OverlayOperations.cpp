/*
 * Wraps an AppState's analysis, prompt editing and project sync as the function objects the
 * overlay's screens call.
 */
#include "features/overlay/OverlayOperations.h"

#include "app/AppState.h"

OverlayOperations OverlayOperations::of(AppState& state) {
    OverlayOperations ops;
    // Each lambda captures the state by reference, so the state must outlive the returned
    // operations.
    ops.analyze = [&state](QString text, AnalysisPreferences preferences) {
        return state.analyze(std::move(text), std::move(preferences));
    };
    ops.editLastPrompt = [&state] { state.editLastPrompt(); };
    ops.syncDetectedProjects = [&state] { return state.syncDetectedProjects(); };
    return ops;
}
