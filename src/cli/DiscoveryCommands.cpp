#include "cli/DiscoveryCommands.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "core/Async.h"
#include "core/Json.h"
#include "platform/LocalFileSystem.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectDetectionService.h"

namespace {

const QString kDiscoverUsage = QStringLiteral("discover [--json]");
const QString kSyncUsage = QStringLiteral("projects sync [--user ID] [--json]");

// Any argument left after the known ones is a mistake worth naming.
bool noExtraArguments(CliContext& c, const QString& usage) {
    if (c.args.isEmpty())
        return true;
    c.err << "vellaro-cli: unexpected argument \"" << c.args.first() << "\"; usage: vellaro-cli "
          << usage << "\n";
    return false;
}

QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

int runDiscover(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    if (!noExtraArguments(c, kDiscoverUsage))
        return 2;
    const ProjectDetectionService detection(LocalFileSystem::shared());
    const QList<DetectedProject> found = async::runToEnd(detection.detectAll());
    if (asJson) {
        Json list = Json::array();
        for (const DetectedProject& p : found) {
            Json item = Json::object();
            item["path"] = json::toStd(p.path());
            item["source"] = json::toStd(p.source());
            item["stack"] = json::toStd(p.stack());
            list.push_back(std::move(item));
        }
        c.out << QString::fromStdString(list.dump(2, ' ', false, Json::error_handler_t::replace))
              << "\n";
        return 0;
    }
    if (found.isEmpty())
        c.out << "No projects found under " << LocalFileSystem::shared()->homeDirectory() << "\n";
    for (const DetectedProject& p : found)
        c.out << oneLine(p.name()) << "  [" << p.stack() << "]  " << p.source() << "\n    "
              << oneLine(p.path()) << "\n";
    return 0;
}

int runProjectsSync(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    const QString user = c.takeOption(QStringLiteral("--user"));
    if (!noExtraArguments(c, kSyncUsage))
        return 2;
    auto store = SqliteBoxStore::open(c.dataDir);
    if (!store) {
        c.err << "vellaro-cli: " << store.error() << "\n";
        return 1;
    }
    Platform platform;
    platform.boxes = std::move(store.value());
    const std::unique_ptr<AppServices> services =
        async::runToEnd(AppServices::create(platform, user));
    AppState& state = services->state();
    const int found = async::runToEnd(state.syncDetectedProjects());
    const QList<ProjectContext> linked = state.linkedProjects();
    if (asJson) {
        Json out = Json::object();
        out["found"] = found;
        out["selectedProjectHash"] = state.selectedProjectHash()
                                         ? Json(json::toStd(*state.selectedProjectHash()))
                                         : Json(nullptr);
        Json projects = Json::array();
        for (const ProjectContext& p : linked)
            projects.push_back(p.toMap());
        out["projects"] = std::move(projects);
        c.out << QString::fromStdString(out.dump(2, ' ', false, Json::error_handler_t::replace))
              << "\n";
        return 0;
    }
    c.out << (found == 1 ? QStringLiteral("1 project found and linked")
                         : QStringLiteral("%1 projects found and linked").arg(found))
          << "; " << linked.size() << " linked in all.\n";
    for (const ProjectContext& p : linked)
        c.out << oneLine(p.displayName()) << "  [" << p.detectedStack() << "]\n    "
              << oneLine(p.projectPath()) << "\n";
    return 0;
}

} // namespace

CliCommand withProjectsSync(CliCommand projects) {
    projects.usage.replace(QStringLiteral(" | link DIR"), QStringLiteral(" | link DIR | sync"));
    projects.run = [others = std::move(projects.run)](CliContext& c) {
        if (c.args.isEmpty() || c.args.first() != QLatin1String("sync"))
            return others(c);
        c.args.removeFirst();
        return runProjectsSync(c);
    };
    return projects;
}

QList<CliCommand> discoveryCommands() {
    return {
        {QStringLiteral("discover"), kDiscoverUsage,
         QStringLiteral("the projects that editors and coding agents recorded on this machine"),
         runDiscover},
    };
}
