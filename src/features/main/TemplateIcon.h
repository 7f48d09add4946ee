#pragma once

#include "models/QuickTemplate.h"
#include "overlay/OverlayIcon.h"

// The line icon a quick template is shown with in the main window.
OverlayIcon templateIcon(const QuickTemplate& quickTemplate);
