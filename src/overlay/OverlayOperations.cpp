#include "overlay/OverlayOperations.h"

#include "app/AppState.h"
#include "core/Log.h"

OverlayOperations OverlayOperations::of(AppState& state) {
    OverlayOperations ops;
    ops.analyze = [&state](QString text, AnalysisPreferences preferences) {
        return state.analyze(std::move(text), std::move(preferences));
    };
    ops.editLastPrompt = [&state] { state.editLastPrompt(); };
    // The state has no project sync of its own yet; until it does the menu row only logs.
    ops.syncDetectedProjects = []() -> QCoro::Task<int> {
        VLOG("overlay") << "project sync is not available in this build";
        co_return 0;
    };
    return ops;
}
