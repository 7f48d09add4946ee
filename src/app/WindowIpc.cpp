/*
 * Implements the protocol between the two windows: compact JSON encoders and strict decoders for
 * the shared state and screen pictures, the handler each window installs on its own channel, and
 * the overlay's fire-and-forget calls to the main window. Each handler is a coroutine that
 * dispatches on the method text, answers an unknown method with an empty success, and fails only
 * on a malformed argument. The calls await the router's invoke, log a failed reply and return
 * nothing, so no caller ever sees an error.
 */
#include "app/WindowIpc.h"

#include "app/AppState.h"
#include "core/Json.h"
#include "core/Log.h"

namespace windowIpc {

namespace {

const QString kGetState = QStringLiteral("getState");
const QString kAnalysisSaved = QStringLiteral("analysisSaved");
const QString kProjectSelected = QStringLiteral("projectSelected");
const QString kStateSync = QStringLiteral("stateSync");
const QString kScreenSwitch = QStringLiteral("screenSwitch");

using Reply = Result<QString>;

// getState answers in encodeState's form, which the overlay reads back through decodeState in
// fetchStateFromMain.
QCoro::Task<Reply> handleMain(AppState& state, QString method, QString argument) {
    if (method == kGetState)
        co_return Reply(encodeState(state.linkedProjects(), state.selectedProjectHash()));
    if (method == kAnalysisSaved) {
        const std::optional<Json> map = json::parse(argument);
        if (!map || !map->is_object())
            co_return Reply::failure(QStringLiteral("The saved analysis is not a JSON object."));
        // Only the top-level shape is checked here; everything inside the object is left to
        // fromMap.
        PromptHistoryEntry entry = PromptHistoryEntry::fromMap(*map);
        qCDebug(lcIpc).noquote().nospace()
            << "the overlay saved the analysis of " << entry.timestamp.toIsoString();
        state.noteExternalAnalysis(std::move(entry));
        co_return Reply(QString());
    }
    if (method == kScreenSwitch) {
        // Only the exact texts true and false are accepted, which are what notifyScreenSwitch
        // sends; True or 1 fail the call.
        if (argument != QLatin1String("true") && argument != QLatin1String("false"))
            co_return Reply::failure(
                QStringLiteral("The Screen switch is neither true nor false."));
        state.setComposerScreenSwitch(argument == QLatin1String("true"));
        co_return Reply(QString());
    }
    // projectSelected takes its key unchecked and waits for the selection before replying; every
    // other method gets the same empty reply.
    if (method == kProjectSelected)
        co_await state.selectProject(argument);
    co_return Reply(QString());
}

QCoro::Task<Reply> handleOverlay(AppState& state, std::function<void()> takePrefill,
                                 std::function<void()> reloadConfig, QString method,
                                 QString argument) {
    // Both methods run an optional callback and succeed even when no callback was given.
    if (method == kTakePrefill || method == kConfigChanged) {
        const std::function<void()>& action = method == kTakePrefill ? takePrefill : reloadConfig;
        if (action)
            action();
        co_return Reply(QString());
    }
    if (method == kScreenPicture) {
        if (argument.isEmpty()) {
            state.setScreenPicture(std::nullopt);
            co_return Reply(QString());
        }
        Result<ScreenPicture> picture = decodePicture(argument);
        // A picture that cannot be decoded still clears the old one before failing, so the overlay
        // never keeps a picture from an earlier show.
        if (!picture) {
            state.setScreenPicture(std::nullopt);
            co_return Reply::failure(picture.error());
        }
        qCDebug(lcOverlay).noquote().nospace()
            << "screen picture received (" << picture->size.width() << "x" << picture->size.height()
            << ")";
        state.setScreenPicture(std::move(*picture));
        co_return Reply(QString());
    }
    if (method != kStateSync)
        co_return Reply(QString());
    Result<SharedState> decoded = decodeState(argument);
    if (!decoded)
        co_return Reply::failure(decoded.error());
    qCDebug(lcOverlay).noquote().nospace()
        << "stateSync received (" << decoded.value().projects.size() << " projects)";
    // The snapshot is applied first, and the reply waits until selectFirstProjectWhenNoneSelected
    // has finished, so the push that started this counts as accepted only after both.
    state.applyProjectsSnapshot(decoded.value().projects, decoded.value().selectedHash);
    co_await state.selectFirstProjectWhenNoneSelected();
    co_return Reply(QString());
}

} // namespace

QString encodeState(const QList<ProjectContext>& projects,
                    const std::optional<QString>& selectedHash) {
    Json state = Json::object();
    // No selection is written as an explicit null rather than left out; decodeState accepts either
    // form.
    state["selectedHash"] = selectedHash ? Json(json::toStd(*selectedHash)) : Json(nullptr);
    Json list = Json::array();
    for (const ProjectContext& p : projects)
        list.push_back(p.toMap());
    state["projects"] = std::move(list);
    return json::dump(state);
}

QString encodePicture(const ScreenPicture& picture) {
    Json map = Json::object();
    map["mimeType"] = json::toStd(picture.mimeType);
    map["width"] = picture.size.width();
    map["height"] = picture.size.height();
    // The image bytes travel as base64 text, since a JSON string cannot carry raw binary data.
    map["data"] = picture.data.toBase64().toStdString();
    return json::dump(map);
}

Result<ScreenPicture> decodePicture(const QString& text) {
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object())
        return Result<ScreenPicture>::failure(QStringLiteral("The picture is not a JSON object."));
    // Without a data text the picture fails; mimeType, width and height are never read here.
    const auto data = json::string(*value, "data");
    if (!data)
        return Result<ScreenPicture>::failure(QStringLiteral("The picture carries no data."));
    // Read again from the bytes: the type and size are the image's own, not the message's.
    return ScreenPicture::fromEncoded(QByteArray::fromBase64(data->toLatin1()));
}

Result<SharedState> decodeState(const QString& text) {
    using R = Result<SharedState>;
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object())
        return R::failure(QStringLiteral("The shared state is not a JSON object."));
    SharedState state;
    // A single bad project fails the whole state instead of being skipped, so the overlay never
    // applies a partial list.
    const auto projects = value->find("projects");
    if (projects != value->end() && !projects->is_null()) {
        if (!projects->is_array())
            return R::failure(QStringLiteral("The shared state's projects are not a list."));
        for (const Json& map : *projects) {
            if (!map.is_object())
                return R::failure(QStringLiteral("A shared project is not a map."));
            std::optional<ProjectContext> project = ProjectContext::fromMap(map);
            if (!project)
                return R::failure(QStringLiteral("A shared project cannot be read."));
            state.projects.append(std::move(*project));
        }
    }
    const auto selected = value->find("selectedHash");
    if (selected != value->end() && !selected->is_null()) {
        if (!selected->is_string())
            return R::failure(QStringLiteral("The shared selection is not a text."));
        state.selectedHash = json::toQ(selected->get<std::string>());
    }
    return state;
}

QCoro::Task<std::optional<SharedState>> fetchStateFromMain(ChannelRouter& channels) {
    const Reply reply = co_await channels.invoke(kMainChannel, kGetState, QString());
    if (!reply) {
        qCWarning(lcIpc).noquote().nospace() << "fetchStateFromMain failed: " << reply.error();
        co_return std::nullopt;
    }
    // An empty reply means no state, just like a failed one; only a non-empty reply is decoded.
    if (reply.value().isEmpty())
        co_return std::nullopt;
    Result<SharedState> decoded = decodeState(reply.value());
    if (!decoded) {
        qCWarning(lcIpc).noquote().nospace() << "fetchStateFromMain failed: " << decoded.error();
        co_return std::nullopt;
    }
    co_return std::move(decoded.value());
}

QCoro::Task<> notifyProjectSelected(ChannelRouter& channels, QString key) {
    const Reply reply = co_await channels.invoke(kMainChannel, kProjectSelected, key);
    if (!reply)
        qCWarning(lcIpc).noquote().nospace() << "notifyProjectSelected failed: " << reply.error();
}

QCoro::Task<> notifyAnalysisSaved(ChannelRouter& channels, PromptHistoryEntry entry) {
    const QString text = json::dump(entry.toMap());
    const Reply reply = co_await channels.invoke(kMainChannel, kAnalysisSaved, text);
    if (!reply)
        qCWarning(lcIpc).noquote().nospace() << "notifyAnalysisSaved failed: " << reply.error();
}

QCoro::Task<> notifyScreenSwitch(ChannelRouter& channels, bool on) {
    const Reply reply = co_await channels.invoke(
        kMainChannel, kScreenSwitch, on ? QStringLiteral("true") : QStringLiteral("false"));
    if (!reply)
        qCWarning(lcIpc).noquote().nospace() << "notifyScreenSwitch failed: " << reply.error();
}

QCoro::Task<> notifyConfigChanged(ChannelRouter& channels) {
    // Unlike the other calls this one targets the overlay channel, and a failed reply is only
    // logged in the same way.
    const Reply reply = co_await channels.invoke(kOverlayChannel, kConfigChanged, QString());
    if (!reply)
        qCWarning(lcIpc).noquote().nospace() << "notifyConfigChanged: " << reply.error();
}

ChannelHandler mainHandler(AppState& state) {
    // state is captured by reference: the handler must not outlive the AppState it was made for.
    return [&state](QString method, QString argument) {
        return handleMain(state, std::move(method), std::move(argument));
    };
}

ChannelHandler overlayHandler(AppState& state, std::function<void()> takePrefill,
                              std::function<void()> reloadConfig) {
    // The callbacks are moved into the handler and copied into each call's coroutine, so a handler
    // built without them keeps empty functions, and handleOverlay skips those.
    return [&state, takePrefill = std::move(takePrefill),
            reloadConfig = std::move(reloadConfig)](QString method, QString argument) {
        return handleOverlay(state, takePrefill, reloadConfig, std::move(method),
                             std::move(argument));
    };
}

} // namespace windowIpc
