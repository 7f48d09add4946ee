#include "cli/ProjectCommands.h"

#include "core/Async.h"

#include "core/Json.h"
#include "models/ProjectContext.h"
#include "platform/BoxStore.h"
#include "platform/LocalFileSystem.h"
#include "security/SecretRedactor.h"
#include "services/projects/FileService.h"
#include "services/projects/ProjectAuditService.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/ProjectIntelligenceService.h"
#include "services/projects/ProjectSnapshotLoader.h"
#include "services/projects/StackDetector.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

template <typename T> T run(QCoro::Task<T> task) {
    return async::runToEnd(std::move(task));
}

void printJson(CliContext& c, const Json& value) {
    c.out << QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace))
          << "\n";
}

// A file name on one line of human output: line breaks and tabs shown escaped.
QString secretsRedacted(int count) {
    return QStringLiteral("%1 %2 redacted").arg(count).arg(count == 1 ? "secret" : "secrets");
}

QString oneLine(QString name) {
    return name.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

// The folder argument as an absolute, clean path; none (and a message) when it is not a folder.
std::optional<QString> folderArgument(CliContext& c, const QString& usage) {
    if (c.args.size() != 1) {
        c.err << "Usage: vellaro-cli " << usage << "\n";
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(QFileInfo(c.args.first()).absoluteFilePath());
    if (!QFileInfo(path).isDir()) {
        c.err << "Not a folder: " << c.args.first() << "\n";
        return std::nullopt;
    }
    return path;
}

Json stringArray(const QStringList& items) {
    return json::fromStringList(items);
}

Json filesMap(const LoadedProject& p) {
    Json files = Json::object();
    for (const auto& [name, text] : p.files)
        files[json::toStd(name)] = json::toStd(text);
    return files;
}

LoadedProject snapshotOf(const QString& folder, const QString& query,
                         ModelEffort effort = ModelEffort::balanced) {
    return run(ProjectSnapshotLoader::load(folder, query, effort, LocalFileSystem::shared()))
        .project;
}

int runSnapshot(CliContext& c) {
    const QString usage = QStringLiteral(
        "snapshot DIR [--query TEXT] [--effort fast|balanced|deep] [--combined] [--json]");
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    const bool combined = c.takeFlag(QStringLiteral("--combined"));
    const QString query = c.takeOption(QStringLiteral("--query"));
    const QString effortName = c.takeOption(QStringLiteral("--effort"));
    const QList<ModelEffort> efforts = modelEffort::all();
    const auto effort = std::find_if(efforts.begin(), efforts.end(), [&](ModelEffort e) {
        return modelEffort::name(e) == effortName;
    });
    if (!effortName.isEmpty() && effort == efforts.end()) {
        c.err << "Unknown effort: " << effortName << " (fast, balanced or deep)\n";
        return 2;
    }
    const auto folder = folderArgument(c, usage);
    if (!folder)
        return 2;
    const LoadedProject p =
        snapshotOf(*folder, query, effort == efforts.end() ? ModelEffort::balanced : *effort);
    if (asJson) {
        Json out = Json::object();
        out["fileNames"] = stringArray(p.fileNames);
        out["files"] = filesMap(p);
        if (combined)
            out["combinedText"] = json::toStd(p.combinedText);
        out["redactedCount"] = p.redactedCount;
        printJson(c, out);
        return 0;
    }
    // With --combined the exact text goes alone to standard output, the listing to errors.
    QTextStream& listing = combined ? c.err : c.out;
    qsizetype total = 0;
    for (const auto& [name, text] : p.files) {
        listing << qSetFieldWidth(8) << text.size() << qSetFieldWidth(0) << "  " << oneLine(name)
                << "\n";
        total += text.size();
    }
    listing << p.fileNames.size() << " files, " << total << " characters, "
            << secretsRedacted(p.redactedCount) << "\n";
    if (combined)
        c.out << p.combinedText;
    return 0;
}

int runRedact(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    if (c.args.size() > 1) {
        c.err << "Usage: vellaro-cli redact [FILE] [--json]\n";
        return 2;
    }
    QFile in;
    const bool opened = c.args.isEmpty()
                            ? in.open(stdin, QIODevice::ReadOnly)
                            : (in.setFileName(c.args.first()), in.open(QIODevice::ReadOnly));
    if (!opened) {
        c.err << "Cannot read "
              << (c.args.isEmpty() ? QStringLiteral("standard input") : c.args.first()) << "\n";
        return 1;
    }
    const Redaction r = SecretRedactor::redactWithCount(QString::fromUtf8(in.readAll()));
    if (r.failed) {
        // Fail closed: print nothing of a text that could not be fully scanned.
        c.err << "Redaction failed; the text was withheld.\n";
        return 1;
    }
    if (asJson) {
        Json out = Json::object();
        out["text"] = json::toStd(r.text);
        out["redactedCount"] = r.count;
        printJson(c, out);
    } else {
        c.out << r.text;
        c.err << secretsRedacted(r.count) << "\n";
    }
    return 0;
}

int runAudit(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    AuditSwitches switches;
    switches.securityAudit = !c.takeFlag(QStringLiteral("--no-security"));
    switches.bugAudit = !c.takeFlag(QStringLiteral("--no-bugs"));
    const auto folder =
        folderArgument(c, QStringLiteral("audit DIR [--no-security] [--no-bugs] [--json]"));
    if (!folder)
        return 2;
    const auto report = ProjectAuditService::evaluate(switches, snapshotOf(*folder, {}));
    if (asJson) {
        Json out = Json::object();
        out["status"] = json::toStd(report.status());
        out["label"] = json::toStd(report.label());
        out["summary"] = json::toStd(report.summary());
        out["issues"] = report.toMap()["issues"];
        printJson(c, out);
        return 0;
    }
    c.out << report.label() << " (" << report.status() << "): " << report.summary() << "\n";
    for (const auto& issue : report.issues()) {
        c.out << "  [" << projectAuditSeverity::name(issue.severity()) << "/"
              << projectAuditCategory::name(issue.category()) << "] ";
        if (issue.file())
            c.out << oneLine(*issue.file()) << ": ";
        c.out << issue.title() << " — " << issue.detail() << "\n";
    }
    return 0;
}

int runStack(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    const auto folder = folderArgument(c, QStringLiteral("stack DIR [--json]"));
    if (!folder)
        return 2;
    const QString label = StackDetector::detectFolder(*LocalFileSystem::shared(), *folder);
    if (asJson) {
        Json out = Json::object();
        out["detectedStack"] = json::toStd(label);
        printJson(c, out);
    } else {
        c.out << label << "\n";
    }
    return 0;
}

int runIntelligence(CliContext& c) {
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    const QString query = c.takeOption(QStringLiteral("--query"));
    const auto folder =
        folderArgument(c, QStringLiteral("intelligence DIR [--query TEXT] [--json]"));
    if (!folder)
        return 2;
    const ProjectIntelligence i =
        ProjectIntelligenceService::analyze(snapshotOf(*folder, query), *folder);
    if (asJson) {
        Json out = Json::object();
        out["summary"] = json::toStd(i.summary);
        out["packageManager"] = json::toStd(i.packageManager);
        out["toolchain"] = stringArray(i.toolchain);
        out["sourceRoots"] = stringArray(i.sourceRoots);
        out["entrypoints"] = stringArray(i.entrypoints);
        out["importantFiles"] = stringArray(i.importantFiles);
        out["recommendedChecks"] = stringArray(i.recommendedChecks);
        out["riskFlags"] = stringArray(i.riskFlags);
        printJson(c, out);
    } else {
        c.out << i.toPromptBlock();
    }
    return 0;
}

void printProject(CliContext& c, const ProjectContext& p) {
    c.out << oneLine(p.displayName()) << "  [" << p.detectedStack() << "]  "
          << p.totalAnalysesCount() << " analyses, last " << p.lastAnalyzedAt().toIsoString()
          << (p.linkedAtOnboarding() ? ", linked" : "") << "\n    " << oneLine(p.projectPath())
          << "\n";
}

int runProjects(CliContext& c) {
    const QString usage = QStringLiteral("projects list | link DIR [--user ID] [--json]");
    const bool asJson = c.takeFlag(QStringLiteral("--json"));
    const QString user = c.takeOption(QStringLiteral("--user"));
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action != QLatin1String("list") && action != QLatin1String("link")) {
        c.err << "Usage: vellaro-cli " << usage << "\n";
        return 2;
    }
    std::optional<QString> folder;
    if (action == QLatin1String("link")) {
        folder = folderArgument(c, usage);
        if (!folder)
            return 2;
    } else if (!c.args.isEmpty()) {
        c.err << "Usage: vellaro-cli " << usage << "\n";
        return 2;
    }
    BoxStore* store = c.boxes ? c.boxes() : nullptr;
    if (!store)
        return 1;
    const QString boxName = user.isEmpty() ? QStringLiteral("project_contexts")
                                           : QStringLiteral("project_contexts_") + user;
    ProjectContextService service(store->box(boxName));
    if (folder) {
        const QString stack = StackDetector::detectFolder(*LocalFileSystem::shared(), *folder);
        const ProjectContext linked = run(service.link(*folder, stack, {}, false));
        if (asJson)
            printJson(c, linked.toMap());
        else
            printProject(c, linked);
        return 0;
    }
    const auto all = service.all();
    if (asJson) {
        Json out = Json::array();
        for (const auto& p : all)
            out.push_back(p.toMap());
        printJson(c, out);
        return 0;
    }
    if (all.isEmpty())
        c.out << "No linked projects in " << c.dataDir << "\n";
    for (const auto& p : all)
        printProject(c, p);
    return 0;
}

} // namespace

QList<CliCommand> projectCommands() {
    return {
        {QStringLiteral("snapshot"),
         QStringLiteral(
             "snapshot DIR [--query TEXT] [--effort fast|balanced|deep] [--combined] [--json]"),
         QStringLiteral("the project files and redacted text that an analysis would send"),
         runSnapshot},
        {QStringLiteral("redact"), QStringLiteral("redact [FILE] [--json]"),
         QStringLiteral("redact secrets from a file or standard input"), runRedact},
        {QStringLiteral("audit"), QStringLiteral("audit DIR [--no-security] [--no-bugs] [--json]"),
         QStringLiteral("the local bug and security scan of a project's snapshot"), runAudit},
        {QStringLiteral("stack"), QStringLiteral("stack DIR [--json]"),
         QStringLiteral("the stack label of a folder, from its own entries"), runStack},
        {QStringLiteral("intelligence"), QStringLiteral("intelligence DIR [--query TEXT] [--json]"),
         QStringLiteral("toolchain, roots, entry points, checks and risks of a project"),
         runIntelligence},
        {QStringLiteral("projects"),
         QStringLiteral("projects list | link DIR [--user ID] [--json]"),
         QStringLiteral("the linked projects of the data directory in use"), runProjects},
    };
}
