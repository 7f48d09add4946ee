/*
 * Builds a popup menu row for one linked project; the row's value is the project's path hash,
 * which the menu hands back when the row is chosen.
 */
#include "features/overlay/ProjectMenuRow.h"

namespace projectMenuRow {

QString subtitle(const ProjectContext& project) {
    const QString& stack = project.detectedStack();
    // An empty or "Unknown" stack shows the path alone.
    if (stack.isEmpty() || stack == QLatin1String("Unknown"))
        return project.projectPath();
    return stack + QStringLiteral(" · ") + project.projectPath();
}

PopupMenuItem forProject(const ProjectContext& project, bool shown) {
    PopupMenuItem item;
    item.value = project.pathHash();
    item.title = project.displayName();
    item.hint = subtitle(project);
    item.icon = shown ? OverlayIcon::check : OverlayIcon::folder;
    item.highlighted = shown;
    return item;
}

} // namespace projectMenuRow
