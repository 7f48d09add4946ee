#pragma once

#include "controls/OverlayIcon.h"
#include "models/QuickTemplate.h"

// The line icon a quick template is shown with in the main window.
OverlayIcon templateIcon(const QuickTemplate& quickTemplate);
