#pragma once

#include "features/overlay/OverlayOperations.h"
#include "features/overlay/ResultsView.h"

// A finished analysis with every card: three issues, a two-finding audit, a passed quality
// report and a verified trace. A longer `promptLength` pads the improved prompt to that size.
ResultsView::Inputs sampleResults(int promptLength = 0);

// Operations that do nothing, for showing the overlay without running anything.
OverlayOperations quietOperations();
