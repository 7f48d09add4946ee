#pragma once

#include "core/Result.h"
#include "models/ProjectContext.h"

#include <QList>
#include <QString>

#include <optional>

// What the two windows say to each other over their channels.
namespace windowIpc {

inline const QString kMainChannel = QStringLiteral("vellaro/main");
inline const QString kOverlayChannel = QStringLiteral("vellaro/overlay");
// The host program's requests to the main window: "toggle" (what the analysis hotkey does)
// and "activate" (raise the main window), both without argument or result.
inline const QString kHostChannel = QStringLiteral("vellaro/host");
inline const QString kToggleMethod = QStringLiteral("toggle");
inline const QString kActivateMethod = QStringLiteral("activate");

// The main window's linked projects and selection, as the overlay receives them.
struct SharedState {
    QList<ProjectContext> projects;
    std::optional<QString> selectedHash;
};

// {"selectedHash": key or null, "projects": [map form, ...]}, compact.
QString encodeState(const QList<ProjectContext>& projects,
                    const std::optional<QString>& selectedHash);
// Fails on anything but that shape: not JSON, not an object, projects not an array of objects
// (or a project that cannot be read), selectedHash neither text nor null. A missing or null
// "projects" is no projects.
Result<SharedState> decodeState(const QString& text);

} // namespace windowIpc
