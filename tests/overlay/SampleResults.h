#pragma once

#include "features/overlay/ResultsView.h"

// A finished analysis with every card: three issues, a two-finding audit, a passed quality
// report and a verified trace. A longer `promptLength` pads the improved prompt to that size.
ResultsView::Inputs sampleResults(int promptLength = 0);
