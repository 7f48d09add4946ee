/*
 * Provides two commands. discover lists the projects that ProjectDetectionService finds and links
 * none of them; it needs no box store or account. The sync subcommand, added to projects, opens a
 * CliSession and links what it finds into the account's state. sync then reports how many projects
 * it found and lists every linked project.
 */
#include "cli/DiscoveryCommands.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/Async.h"
#include "core/Json.h"
#include "core/TerminalText.h"
#include "platform/LocalFileSystem.h"
#include "services/projects/ProjectDetectionService.h"

namespace {

int runDiscover(CliContext& c) {
    // Uses the shared local file system, whose home directory is also the one named when nothing
    // is found.
    const ProjectDetectionService detection(LocalFileSystem::shared());
    const QList<DetectedProject> found = async::runToEnd(detection.detectAll());
    if (c.flag(QStringLiteral("--json"))) {
        Json list = Json::array();
        for (const DetectedProject& p : found) {
            Json item = Json::object();
            // The JSON form gives path, source and stack; the name appears only in the text
            // listing.
            item["path"] = json::toStd(p.path());
            item["source"] = json::toStd(p.source());
            item["stack"] = json::toStd(p.stack());
            list.push_back(std::move(item));
        }
        c.printJson(list);
        return 0;
    }
    // An empty result prints one sentence, but the exit code stays 0: finding nothing is not a
    // failure.
    if (found.isEmpty())
        c.out << "No projects found under "
              << terminalText::safe(LocalFileSystem::shared()->homeDirectory()) << "\n";
    for (const DetectedProject& p : found)
        c.out << terminalText::safe(p.name()) << "  [" << terminalText::safe(p.stack()) << "]  "
              << terminalText::safe(p.source()) << "\n    " << terminalText::safe(p.path()) << "\n";
    return 0;
}

int runProjectsSync(CliContext& c) {
    const std::unique_ptr<CliSession> session = CliSession::open(c);
    if (!session)
        return 1;
    AppState& state = session->state();
    // found counts this run's result; linkedProjects is read afterwards, so it also includes
    // projects linked before.
    const int found = async::runToEnd(state.syncDetectedProjects());
    const QList<ProjectContext> linked = state.linkedProjects();
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["found"] = found;
        // With no selected project, the hash is JSON null.
        out["selectedProjectHash"] = state.selectedProjectHash()
                                         ? Json(json::toStd(*state.selectedProjectHash()))
                                         : Json(nullptr);
        Json projects = Json::array();
        for (const ProjectContext& p : linked)
            projects.push_back(p.toMap());
        out["projects"] = std::move(projects);
        c.printJson(out);
        return 0;
    }
    // The singular is used only for exactly one: "1 project found and linked", but "3 projects
    // found and linked; 5 linked in all."
    c.out << (found == 1 ? QStringLiteral("1 project found and linked")
                         : QStringLiteral("%1 projects found and linked").arg(found))
          << "; " << linked.size() << " linked in all.\n";
    for (const ProjectContext& p : linked)
        c.out << terminalText::safe(p.displayName()) << "  ["
              << terminalText::safe(p.detectedStack()) << "]\n    "
              << terminalText::safe(p.projectPath()) << "\n";
    return 0;
}

} // namespace

// Takes the projects command by value and returns it with sync appended, keeping the subcommands
// it already had; allCliCommands applies this to the command named projects.
CliCommand withProjectsSync(CliCommand projects) {
    CliCommand sync{QStringLiteral("sync"),
                    {},
                    QStringLiteral("link every project found on this machine, as the app's "
                                   "re-scan does"),
                    {userOption(), jsonOption()}};
    sync.run = runProjectsSync;
    projects.subcommands << sync;
    return projects;
}

QList<CliCommand> discoveryCommands() {
    CliCommand discover{QStringLiteral("discover"),
                        {},
                        QStringLiteral("the projects that editors and coding agents recorded on "
                                       "this machine"),
                        {jsonOption()}};
    discover.details = QStringLiteral("Reads the editors' and agents' records under HOME and "
                                      "the usual code folders; links nothing.\n");
    discover.run = runDiscover;
    return {discover};
}
