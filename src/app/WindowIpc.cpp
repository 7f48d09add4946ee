#include "app/WindowIpc.h"

#include "core/Json.h"

namespace windowIpc {

QString encodeState(const QList<ProjectContext>& projects,
                    const std::optional<QString>& selectedHash) {
    Json state = Json::object();
    state["selectedHash"] = selectedHash ? Json(json::toStd(*selectedHash)) : Json(nullptr);
    Json list = Json::array();
    for (const ProjectContext& p : projects)
        list.push_back(p.toMap());
    state["projects"] = std::move(list);
    return json::dump(state);
}

Result<SharedState> decodeState(const QString& text) {
    using R = Result<SharedState>;
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_object())
        return R::failure(QStringLiteral("The shared state is not a JSON object."));
    SharedState state;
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

} // namespace windowIpc
