/*
 * Renders the in-memory project analysis as a fixed block of labelled lines for the model request.
 */
#include "models/ProjectIntelligence.h"

namespace {

// An empty list reads "None detected" rather than leaving the line blank.
QString joinOrNone(const QStringList& items) {
    return items.isEmpty() ? QStringLiteral("None detected") : items.join(QStringLiteral(", "));
}

} // namespace

QString ProjectIntelligence::toPromptBlock() const {
    // The summary and package manager go in as they are, even when empty. The block always has the
    // heading and eight item lines and ends with a newline.
    return QStringLiteral("PROJECT INTELLIGENCE:\n- Summary: ") + summary +
           QStringLiteral("\n- Package manager: ") + packageManager +
           QStringLiteral("\n- Toolchain: ") + joinOrNone(toolchain) +
           QStringLiteral("\n- Source roots: ") + joinOrNone(sourceRoots) +
           QStringLiteral("\n- Entrypoints: ") + joinOrNone(entrypoints) +
           QStringLiteral("\n- Important files: ") + joinOrNone(importantFiles) +
           QStringLiteral("\n- Recommended checks: ") + joinOrNone(recommendedChecks) +
           QStringLiteral("\n- Risk flags: ") + joinOrNone(riskFlags) + QStringLiteral("\n");
}
