/*
 * Builds the folder-inspection commands (snapshot, redact, audit, stack, intelligence) and the
 * `projects` group (list, link). The folder commands take one DIR argument, resolved through
 * c.folder, and exit 2 when it fails. Most of them load a snapshot through ProjectSnapshotLoader
 * on the shared local file system and pass it to a project service. Every asynchronous call is
 * driven to its end with async::runToEnd, so each command runs straight through. Only list and
 * link open a CLI session, because they read or write the linked-project records. Output is either
 * JSON through printJson or text lines.
 */
#include "cli/ProjectCommands.h"

#include "core/Async.h"

#include "app/AppServices.h"
#include "cli/CliSession.h"
#include "core/Json.h"
#include "core/TerminalText.h"
#include "models/ProjectContext.h"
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

// A shorthand that blocks on a coroutine task and returns its value.
template <typename T> T run(QCoro::Task<T> task) {
    return async::runToEnd(std::move(task));
}

// For example, 1 gives "1 secret redacted" and 0 gives "0 secrets redacted".
QString secretsRedacted(int count) {
    return QStringLiteral("%1 %2 redacted").arg(count).arg(count == 1 ? "secret" : "secrets");
}

Json stringArray(const QStringList& items) {
    return json::fromStringList(items);
}

// Maps each file name in the snapshot to its text. A repeated name would overwrite the earlier
// key, since JSON object keys are unique.
Json filesMap(const LoadedProject& p) {
    Json files = Json::object();
    for (const auto& [name, text] : p.files)
        files[json::toStd(name)] = json::toStd(text);
    return files;
}

// The effort defaults to balanced, and everything in the loader's result except the project is
// dropped.
LoadedProject snapshotOf(const QString& folder, const QString& query,
                         ModelEffort effort = ModelEffort::balanced) {
    return run(ProjectSnapshotLoader::load(folder, query, effort, LocalFileSystem::shared()))
        .project;
}

int runSnapshot(CliContext& c) {
    // at(0) expects the single argument that folderCommand declares with its bounds of 1 and 1.
    const auto folder = c.folder(c.args.at(0));
    if (!folder)
        return 2;
    const bool combined = c.flag(QStringLiteral("--combined"));
    const QString effortName = c.value(QStringLiteral("--effort")).value_or(QString());
    // A missing or unknown effort name falls back to balanced, so "--effort turbo" reads as
    // balanced.
    const ModelEffort effort =
        enumNames::find<ModelEffort>(effortName).value_or(ModelEffort::balanced);
    const LoadedProject p =
        snapshotOf(*folder, c.value(QStringLiteral("--query")).value_or(""), effort);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["fileNames"] = stringArray(p.fileNames);
        out["files"] = filesMap(p);
        // The combinedText key is present only with --combined.
        if (combined)
            out["combinedText"] = json::toStd(p.combinedText);
        out["redactedCount"] = p.redactedCount;
        c.printJson(out);
        return 0;
    }
    // With --combined the exact text goes alone to standard output, the listing to errors.
    QTextStream& listing = combined ? c.err : c.out;
    // Each line shows the file's character count right-aligned in 8 columns, then its name. The
    // total sums QString sizes, which are UTF-16 units, not bytes.
    qsizetype total = 0;
    for (const auto& [name, text] : p.files) {
        listing << qSetFieldWidth(8) << text.size() << qSetFieldWidth(0) << "  "
                << terminalText::safe(name) << "\n";
        total += text.size();
    }
    listing << p.fileNames.size() << " files, " << total << " characters, "
            << secretsRedacted(p.redactedCount) << "\n";
    if (combined)
        c.out << c.exact(p.combinedText);
    return 0;
}

int runRedact(CliContext& c) {
    QFile in;
    // With no argument the command reads standard input. With one, the comma expression sets the
    // file name and then opens the file.
    const bool opened = c.args.isEmpty()
                            ? in.open(stdin, QIODevice::ReadOnly)
                            : (in.setFileName(c.args.first()), in.open(QIODevice::ReadOnly));
    if (!opened)
        return c.fail(QStringLiteral("cannot read %1.")
                          .arg(c.args.isEmpty() ? QStringLiteral("standard input")
                                                : terminalText::safe(c.args.first())));
    // The whole input is read into memory and decoded as UTF-8 before scanning.
    const Redaction r = SecretRedactor::redactWithCount(QString::fromUtf8(in.readAll()));
    if (r.failed) // Fail closed: print nothing of a text that could not be fully scanned.
        return c.fail(QStringLiteral("redaction failed; the text was withheld."));
    // JSON mode puts the text and the count in one object on standard output. Text mode splits
    // them, so the redacted text can be piped on its own.
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["text"] = json::toStd(r.text);
        out["redactedCount"] = r.count;
        c.printJson(out);
    } else {
        c.out << c.exact(r.text);
        c.err << secretsRedacted(r.count) << "\n";
    }
    return 0;
}

int runAudit(CliContext& c) {
    const auto folder = c.folder(c.args.at(0));
    if (!folder)
        return 2;
    // Both rule sets are on by default, and each --no- flag turns one of them off.
    AuditSwitches switches;
    switches.securityAudit = !c.flag(QStringLiteral("--no-security"));
    switches.bugAudit = !c.flag(QStringLiteral("--no-bugs"));
    // The audit reads its snapshot with an empty query and balanced effort.
    const auto report = ProjectAuditService::evaluate(switches, snapshotOf(*folder, {}));
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["status"] = json::toStd(report.status());
        out["label"] = json::toStd(report.label());
        out["summary"] = json::toStd(report.summary());
        // The issues are taken from the report's own map, so they match its serialized form.
        out["issues"] = report.toMap()["issues"];
        c.printJson(out);
        return 0;
    }
    c.out << report.label() << " (" << report.status() << "): " << report.summary() << "\n";
    // Each issue prints as "[severity/category] file: title — detail", and the file part appears
    // only when the issue names one.
    for (const auto& issue : report.issues()) {
        c.out << "  [" << enumNames::name(issue.severity()) << "/"
              << enumNames::name(issue.category()) << "] ";
        if (issue.file())
            c.out << terminalText::safe(*issue.file()) << ": ";
        c.out << terminalText::safe(issue.title()) << " — " << terminalText::safe(issue.detail())
              << "\n";
    }
    return 0;
}

int runStack(CliContext& c) {
    const auto folder = c.folder(c.args.at(0));
    if (!folder)
        return 2;
    // The stack label comes straight from the folder's entries on the shared file system, with no
    // snapshot loaded.
    const QString label = StackDetector::detectFolder(*LocalFileSystem::shared(), *folder);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["detectedStack"] = json::toStd(label);
        c.printJson(out);
    } else {
        c.out << terminalText::safe(label) << "\n";
    }
    return 0;
}

int runIntelligence(CliContext& c) {
    const auto folder = c.folder(c.args.at(0));
    if (!folder)
        return 2;
    // The analysis gets the snapshot ranked by --query (empty when not given) together with the
    // folder path.
    const ProjectIntelligence i = ProjectIntelligenceService::analyze(
        snapshotOf(*folder, c.value(QStringLiteral("--query")).value_or("")), *folder);
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["summary"] = json::toStd(i.summary);
        out["packageManager"] = json::toStd(i.packageManager);
        out["toolchain"] = stringArray(i.toolchain);
        out["sourceRoots"] = stringArray(i.sourceRoots);
        out["entrypoints"] = stringArray(i.entrypoints);
        out["importantFiles"] = stringArray(i.importantFiles);
        out["recommendedChecks"] = stringArray(i.recommendedChecks);
        out["riskFlags"] = stringArray(i.riskFlags);
        c.printJson(out);
    } else {
        // The prompt block spans several lines, so it goes through safeLines rather than safe.
        c.out << terminalText::safeLines(i.toPromptBlock());
    }
    return 0;
}

// Prints two lines per project. The ", linked" suffix appears only for projects linked at
// onboarding.
void printProject(CliContext& c, const ProjectContext& p) {
    c.out << terminalText::safe(p.displayName()) << "  [" << terminalText::safe(p.detectedStack())
          << "]  " << p.totalAnalysesCount() << " analyses, last "
          << p.lastAnalyzedAt().toIsoString() << (p.linkedAtOnboarding() ? ", linked" : "")
          << "\n    " << terminalText::safe(p.projectPath()) << "\n";
}

int runProjectsList(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    const auto all = session->services().projects().all();
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::array();
        for (const auto& p : all)
            out.push_back(p.toMap());
        c.printJson(out);
        return 0;
    }
    if (all.isEmpty())
        c.out << "No linked projects in " << terminalText::safe(c.dataDir) << "\n";
    for (const auto& p : all)
        printProject(c, p);
    return 0;
}

int runProjectsLink(CliContext& c) {
    // The folder is resolved before the session opens, so a bad folder exits 2 without touching
    // the data directory.
    const auto folder = c.folder(c.args.at(0));
    if (!folder)
        return 2;
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    const QString stack = StackDetector::detectFolder(*LocalFileSystem::shared(), *folder);
    // The record returned by link is what gets printed.
    const ProjectContext linked =
        run(session->services().projects().link(*folder, stack, {}, false));
    if (c.flag(QStringLiteral("--json")))
        c.printJson(linked.toMap());
    else
        printProject(c, linked);
    return 0;
}

// Every folder command takes a DIR pattern with exactly one argument. The summary is decoded as
// UTF-8 and the name as Latin-1.
CliCommand folderCommand(const char* name, const char* summary, QList<CliOption> options,
                         std::function<int(CliContext&)> run) {
    CliCommand command{QString::fromLatin1(name),
                       QStringLiteral("DIR"),
                       QString::fromUtf8(summary),
                       std::move(options),
                       1,
                       1};
    command.run = std::move(run);
    return command;
}

// Shared by snapshot and intelligence, so both rank files the same way.
CliOption queryOption() {
    return {QStringLiteral("--query"),
            QStringLiteral("TEXT"),
            QStringLiteral("rank the files by their relevance to TEXT, as a request would"),
            {}};
}

} // namespace

QList<CliCommand> projectCommands() {
    CliCommand snapshot = folderCommand(
        "snapshot", "the project files and redacted text that an analysis would send",
        {queryOption(),
         {QStringLiteral("--effort"),
          QStringLiteral("LEVEL"),
          QStringLiteral("read as an analysis of that effort would (deep: the "
                         "whole project, ranked by the query)"),
          {QStringLiteral("fast"), QStringLiteral("balanced"), QStringLiteral("deep")}},
         {QStringLiteral("--combined"),
          {},
          QStringLiteral("print the exact combined text (the listing goes to "
                         "standard error)"),
          {}},
         jsonOption()},
        runSnapshot);
    // redact takes zero or one argument, so it can read standard input when no file is given.
    CliCommand redact{QStringLiteral("redact"),
                      QStringLiteral("[FILE]"),
                      QStringLiteral("redact secrets from a file or standard input"),
                      {jsonOption()},
                      0,
                      1};
    redact.run = runRedact;
    redact.details = QStringLiteral("The redacted text goes to standard output and the count to "
                                    "standard error.\n");
    CliCommand audit = folderCommand(
        "audit", "the local bug and security scan of a project's snapshot",
        {{QStringLiteral("--no-security"), {}, QStringLiteral("leave out the security rules"), {}},
         {QStringLiteral("--no-bugs"), {}, QStringLiteral("leave out the bug rules"), {}},
         jsonOption()},
        runAudit);
    CliCommand stack = folderCommand("stack", "the stack label of a folder, from its own entries",
                                     {jsonOption()}, runStack);
    CliCommand intelligence = folderCommand(
        "intelligence", "toolchain, roots, entry points, checks and risks of a project",
        {queryOption(), jsonOption()}, runIntelligence);

    CliCommand list{QStringLiteral("list"),
                    {},
                    QStringLiteral("the linked projects"),
                    {userOption(), jsonOption()}};
    list.run = runProjectsList;
    CliCommand link{QStringLiteral("link"),
                    QStringLiteral("DIR"),
                    QStringLiteral("link a folder with the stack detected from its entries"),
                    {userOption(), jsonOption()},
                    1,
                    1};
    link.run = runProjectsLink;
    // projects has no run of its own and only dispatches to list and link.
    CliCommand projects{QStringLiteral("projects"),
                        {},
                        QStringLiteral("the linked projects of the data directory in use")};
    projects.subcommands = {list, link};
    return {snapshot, redact, audit, stack, intelligence, projects};
}
