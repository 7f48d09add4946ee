#pragma once

#include "controls/PopupMenu.h"
#include "models/ProjectContext.h"

// The scope menu's row for one linked project: a check mark for the shown project, a folder
// for the others; the display name over the path, led by the stack when it is known.
namespace projectMenuRow {
PopupMenuItem forProject(const ProjectContext& project, bool shown);
// The line under the name.
QString subtitle(const ProjectContext& project);
} // namespace projectMenuRow
