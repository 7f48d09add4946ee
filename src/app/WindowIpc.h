#pragma once

#include "core/Result.h"
#include "models/ProjectContext.h"
#include "models/PromptHistoryEntry.h"
#include "models/ScreenPicture.h"
#include "platform/ChannelRouter.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppState;

// What the two windows say to each other over their channels.
namespace windowIpc {

inline const QString kMainChannel = QStringLiteral("vellaro/main");
inline const QString kOverlayChannel = QStringLiteral("vellaro/overlay");
// The host program's requests to the main window: "toggle" (what the analysis hotkey does)
// and "activate" (raise the main window), both without argument or result.
inline const QString kHostChannel = QStringLiteral("vellaro/host");
inline const QString kToggleMethod = QStringLiteral("toggle");
inline const QString kActivateMethod = QStringLiteral("activate");
// Sent to the overlay after the state when a show carries a quick template's text: the overlay
// takes the text from the hand-off box now, as a new overlay does at its start.
inline const QString kTakePrefill = QStringLiteral("takePrefill");
// Sent to the overlay after every show: the picture of the screen taken just before it, or the
// empty text when there is none (the overlay then drops the last one).
inline const QString kScreenPicture = QStringLiteral("screenPicture");

// Sent to the overlay when the AI service set-up changed in the main window's settings: the
// overlay reads the configuration again, so its model and status dot follow.
inline const QString kConfigChanged = QStringLiteral("configChanged");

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

// {"mimeType", "width", "height", "data" (base64)}, compact.
QString encodePicture(const ScreenPicture& picture);
// Fails on anything else, and on data that is not a PNG or JPEG image.
Result<ScreenPicture> decodePicture(const QString& text);

// ---- The overlay's calls to the main window. None of them fails: an error is logged and
// dropped.

// The main window's state, or none when it cannot be had (no handler yet, a malformed state).
QCoro::Task<std::optional<SharedState>> fetchStateFromMain(ChannelRouter& channels);
QCoro::Task<> notifyProjectSelected(ChannelRouter& channels, QString key);
QCoro::Task<> notifyAnalysisSaved(ChannelRouter& channels, PromptHistoryEntry entry);
QCoro::Task<> notifyScreenSwitch(ChannelRouter& channels, bool on);
// The main window's call to the overlay after a change of the AI service set-up; an overlay
// not created yet reads the new configuration when it starts.
QCoro::Task<> notifyConfigChanged(ChannelRouter& channels);

// ---- The handlers. Unknown methods are ignored; a malformed argument fails the call.

// "vellaro/main": "getState", "analysisSaved" (an entry's map form), "projectSelected" (a key),
// "screenSwitch" ("true" or "false": the composer's Screen switch).
ChannelHandler mainHandler(AppState& state);
// "vellaro/overlay": "stateSync" (an encoded state; with projects but no selection, the
// first project is selected and reported back), "takePrefill" (runs takePrefill),
// "screenPicture" (an encoded picture, or the empty text for none) and "configChanged" (runs
// reloadConfig).
ChannelHandler overlayHandler(AppState& state, std::function<void()> takePrefill = {},
                              std::function<void()> reloadConfig = {});

} // namespace windowIpc
