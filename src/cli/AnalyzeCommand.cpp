/*
 * Runs one analysis from the command line the way the overlay's composer does. runAnalyze turns
 * the command line into a folder, an optional screen picture and AnalysisPreferences, then opens a
 * CliSession. projectToRead resolves the project and, outside a dry run, links and selects it.
 * AnalysisService gets the request with CommandLineSteps, which shows no progress and reads only
 * that project. A dry run prints the request that would be sent; a real run prints the improved
 * prompt on standard output and notes on standard error, or one JSON object, and any stop exits 1
 * with the overlay's sentence.
 */
#include "cli/SessionCommands.h"

#include "app/AppServices.h"
#include "cli/CliSession.h"
#include "core/Async.h"
#include "core/TerminalText.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"
#include "services/analysis/AnalysisService.h"
#include "services/analysis/AnalysisSteps.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/GeminiSystemInstruction.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/LocalSyncOutboxService.h"
#include "services/stores/SettingsService.h"

namespace {

// The command-line words of the composer's menus, in the menus' order.
const QStringList kEfforts{QStringLiteral("fast"), QStringLiteral("balanced"),
                           QStringLiteral("deep")};
// These lists are also the options' allowed choices in the table below, so the parser lets no
// other word through and indexOf always finds the word.
const QStringList kModes{QStringLiteral("prompt"), QStringLiteral("full"), QStringLiteral("auto")};

// The composer's controls as flags; without any, the composer's starting values.
AnalysisPreferences preferencesFrom(const CliContext& c) {
    // Absent flags give the composer's starting values: balanced effort, prompt mode, and all four
    // sources switched on.
    const QString effort = c.value(QStringLiteral("--effort")).value_or(QStringLiteral("balanced"));
    const QString mode = c.value(QStringLiteral("--mode")).value_or(QStringLiteral("prompt"));
    // A word's position picks the enum value at the same position: "deep" is index 2, so it maps
    // to the third ModelEffort of enumNames::all. Each --no- flag turns its source off.
    return AnalysisPreferences(
        enumNames::all<ModelEffort>().at(kEfforts.indexOf(effort)),
        enumNames::all<ActionMode>().at(kModes.indexOf(mode)),
        !c.flag(QStringLiteral("--no-screen")), !c.flag(QStringLiteral("--no-files")),
        !c.flag(QStringLiteral("--no-security")), !c.flag(QStringLiteral("--no-bugs")));
}

// The path of the project to read: the folder given, else the selected project (none without
// one). A folder becomes the selected project as the main window makes it one: linked first
// when it is not (a linked record, and its stack, stay as they are), then selected. A dry run
// reads it in this run only and stores nothing.
QCoro::Task<std::optional<QString>> projectToRead(AppServices& services,
                                                  std::optional<QString> folder, bool dryRun) {
    // Without a folder, the result is the project whose hash settings keep as selected. It is none
    // when nothing is selected or when the hash names no record.
    if (!folder) {
        const std::optional<QString> key = services.settings().selectedProjectHash();
        const std::optional<ProjectContext> selected =
            key ? services.projects().getByHash(*key) : std::nullopt;
        co_return selected ? std::optional(selected->projectPath()) : std::nullopt;
    }
    // Looked up by hash: unlike a lookup by path, that never moves a legacy record.
    std::optional<ProjectContext> linked =
        services.projects().getByHash(ProjectContext::stablePathHash(*folder));
    // A dry run writes nothing: it reads a linked record's path if there is one, otherwise the
    // folder as given.
    if (dryRun)
        co_return linked ? linked->projectPath() : *folder;
    if (!linked) {
        // The folder is linked first and then recorded in the sync outbox, which needs the record
        // that link returns.
        linked = co_await services.projects().link(*folder, QStringLiteral("Unknown"), {}, false);
        co_await services.outbox().enqueueProjectLinked(*linked);
    }
    // Selection comes last, when a record with this hash is sure to exist.
    co_await services.settings().setSelectedProjectHash(linked->pathHash());
    // The record's own path is returned rather than the folder given, so a linked record is read
    // at the path it keeps.
    co_return linked->projectPath();
}

// The command shows no steps; it reads the project it was given, or none.
class CommandLineSteps final : public AnalysisSteps {
public:
    CommandLineSteps(std::optional<QString> path, std::shared_ptr<const FileSystem> fileSystem)
        : m_path(std::move(path))
        , m_fileSystem(std::move(fileSystem)) {}

    // Progress is not shown on the command line, so both notices are ignored.
    void started(const QStringList&, const QString&, const AnalysisOutcome&) override {}
    void progressed(int, const std::optional<QString>&, const AnalysisOutcome&) override {}
    QCoro::Task<AnalysisProject> readProject(QString query, ModelEffort effort) override {
        // With no project, an empty AnalysisProject is returned and nothing is read from disk.
        if (!m_path)
            co_return AnalysisProject();
        // Reads the stored path through the session's file system, using this analysis's query and
        // effort.
        co_return co_await AnalysisService::readProject(*m_path, query, effort, m_fileSystem,
                                                        nullptr);
    }

private:
    std::optional<QString> m_path;
    std::shared_ptr<const FileSystem> m_fileSystem;
};

// The picture given with --screen, or none after saying in one sentence why it is refused. The
// file's type and size are checked before a byte is read: a FIFO or /dev/zero is refused, never
// read without end, and a huge file is never read into memory.
std::optional<ScreenPicture> screenPictureFrom(const CliContext& c, const QString& path) {
    // Prints "path: reason" as a usage error and returns no picture. For example, "There is no
    // such file." becomes "shot.png: there is no such file.", with the path passed through
    // terminalText::safe.
    const auto refuse = [&](QString why) {
        why[0] = why[0].toLower();
        c.usageError(terminalText::safe(path) + QStringLiteral(": ") + why);
        return std::nullopt;
    };
    using regularFile::Problem;
    // The size limit goes to the reader itself, so a file over ScreenPicture::kMaxFileBytes is
    // refused without being loaded.
    const auto read = regularFile::read(path, ScreenPicture::kMaxFileBytes);
    if (const auto* failure = std::get_if<regularFile::Failure>(&read)) {
        if (failure->problem == Problem::missing)
            return refuse(QStringLiteral("There is no such file."));
        // Only the too-large case names the subject "the image file"; every other problem reads
        // "it" followed by describe's words.
        const QString subject = failure->problem == Problem::tooLarge
                                    ? QStringLiteral("the image file")
                                    : QStringLiteral("it");
        return refuse(subject + QLatin1Char(' ') +
                      regularFile::describe(*failure, ScreenPicture::kMaxFileBytes) +
                      QLatin1Char('.'));
    }
    // Decoding checks the bytes themselves; its error sentence is passed on unchanged except for a
    // lowered first letter.
    Result<ScreenPicture> picture = ScreenPicture::fromEncoded(std::get<QByteArray>(read));
    if (!picture)
        return refuse(picture.error());
    return std::move(*picture);
}

// What the request's image part would carry; null without one.
Json imagePartJson(const std::optional<ScreenPicture>& picture) {
    // Describes the picture only: its MIME type, byte count and pixel size, never the bytes
    // themselves.
    if (!picture)
        return Json();
    Json part = Json::object();
    part["mimeType"] = json::toStd(picture->mimeType);
    part["bytes"] = picture->data.size();
    part["width"] = picture->size.width();
    part["height"] = picture->size.height();
    return part;
}

Json qualityJson(const ResponseQualityReport& report) {
    Json out = Json::object();
    out["status"] = json::toStd(report.statusName());
    out["summary"] = json::toStd(report.summary());
    out["passes"] = json::fromStringList(report.passes());
    out["warnings"] = json::fromStringList(report.warnings());
    out["failures"] = json::fromStringList(report.failures());
    return out;
}

// Why the analysis stopped, when it did: the sentence the overlay would show.
std::optional<QString> stopReason(const AnalysisOutcome& outcome) {
    // A missing profile takes precedence over any error sentence the outcome also carries.
    if (outcome.needsProfile)
        return QStringLiteral("there is no profile yet; run vellaro-cli profile set first (the "
                              "main window asks for one at onboarding).");
    return outcome.error;
}

int printDryRun(CliContext& c, const AppServices& services, const QString& request,
                const std::optional<ScreenPicture>& picture) {
    // --json writes one object with the system instruction, the request text, the image part (null
    // without a picture) and the model label.
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["systemInstruction"] = json::toStd(geminiSystemInstruction());
        out["userContent"] = json::toStd(request);
        out["imagePart"] = imagePartJson(picture);
        out["model"] = json::toStd(services.gemini().modelLabel());
        c.printJson(out);
    } else {
        // c.exact keeps the text byte for byte; the picture line goes to standard error so that
        // standard output holds only the request.
        c.out << c.exact(request);
        if (picture)
            c.err << "With an image part: " << picture->mimeType << ", " << picture->size.width()
                  << "x" << picture->size.height() << " pixels, " << picture->data.size()
                  << " bytes.\n";
    }
    return 0;
}

int printResult(CliContext& c, const AnalysisOutcome& outcome) {
    // Callers pass only outcomes that carry a response; runAnalyze checks this before calling.
    const VellaroResponse& response = *outcome.response;
    if (c.flag(QStringLiteral("--json"))) {
        Json out = Json::object();
        out["response"] = response.toJson();
        // Absent reports and an absent trace become JSON null, so each of the five keys is always
        // present.
        out["qualityReport"] = outcome.quality ? qualityJson(*outcome.quality) : Json();
        out["auditReport"] = outcome.audit ? outcome.audit->toMap() : Json();
        out["verificationStatus"] = json::toStd(enumNames::name(outcome.verification));
        out["trace"] = outcome.trace ? outcome.trace->toMap() : Json();
        c.printJson(out);
        return 0;
    }
    // The prompt alone on standard output, ready to pipe; the notes beside it on errors.
    // The model's words are shown, never obeyed by the terminal, nor pasted with a hidden
    // reordering into the coding agent.
    c.out << terminalText::safeLines(response.improvedPrompt()) << "\n";
    // Issues and the clarifying question go to standard error, leaving only the prompt on standard
    // output.
    if (!response.issues().isEmpty()) {
        c.err << "Issues:\n";
        for (const QString& issue : response.issues())
            c.err << "- " << terminalText::safeLines(issue) << "\n";
    }
    if (response.clarifyingQuestion())
        c.err << "Question: " << terminalText::safeLines(*response.clarifyingQuestion()) << "\n";
    if (outcome.trace)
        c.err << terminalText::safe(outcome.trace->groundedSummary()) << "\n";
    return 0;
}

// Exit codes: 2 for a command line that cannot be run, 1 when the session or the analysis fails, 0
// after printing.
int runAnalyze(CliContext& c) {
    const bool dryRun = c.flag(QStringLiteral("--dry-run"));
    std::optional<QString> folderArgument = c.value(QStringLiteral("--project"));
    // The table allows one or two positional words: two means DIR REQUEST, one means REQUEST
    // alone.
    if (c.args.size() == 2) {
        if (folderArgument)
            return c.usageError(QStringLiteral("analyze takes the folder as DIR or with "
                                               "--project, not both."));
        // The folder is taken off the front, so c.args.at(0) below is the request in both forms.
        folderArgument = c.args.takeFirst();
    }
    std::optional<QString> folder;
    if (folderArgument) {
        // c.folder returns none for a folder it does not accept, and the command then exits 2.
        folder = c.folder(*folderArgument);
        if (!folder)
            return 2;
    }
    std::optional<ScreenPicture> picture;
    // The picture is checked before the session opens, so a bad file is refused without opening
    // the store.
    if (const auto screen = c.value(QStringLiteral("--screen"))) {
        if (c.flag(QStringLiteral("--no-screen")))
            return c.usageError(QStringLiteral("--screen and --no-screen cannot go together."));
        picture = screenPictureFrom(c, *screen);
        if (!picture)
            return 2;
    }
    const auto session = CliSession::open(c, c.flag(QStringLiteral("--mock")));
    if (!session)
        return 1;
    AppServices& services = session->services();
    // projectToRead runs to its end before the request is built, so outside a dry run the project
    // is linked and selected before the analysis starts.
    CommandLineSteps steps(async::runToEnd(projectToRead(services, folder, dryRun)),
                           session->platform().fileSystem);
    AnalysisService& analysis = services.analysis();
    // The request holds the request text, the flags as preferences, and the picture if there is
    // one.
    AnalysisService::Request request{c.args.at(0), preferencesFrom(c), picture};
    if (dryRun) {
        const AnalysisOutcome outcome = async::runToEnd(analysis.dryRun(request, steps));
        // No full request means the analysis stopped before building one; its stop reason is
        // printed, or a general sentence when there is none.
        if (!outcome.fullRequest)
            return c.fail(stopReason(outcome).value_or(QStringLiteral("no request was built.")));
        // The picture printed is the one pictureToSend returns for these preferences. It may be
        // none even when --screen was given, since the help text says mock mode sends no image.
        return printDryRun(c, services, *outcome.fullRequest,
                           analysis.pictureToSend(picture, request.preferences));
    }
    const AnalysisOutcome outcome = async::runToEnd(analysis.run(request, steps));
    // The stop reason is checked before the response, so a missing profile is reported as such and
    // not as an unfinished analysis.
    if (const auto reason = stopReason(outcome))
        return c.fail(*reason);
    if (!outcome.response)
        return c.fail(QStringLiteral("the analysis did not finish."));
    return printResult(c, outcome);
}

} // namespace

// The 1 and 2 after the option list are the minimum and maximum number of positional words, which
// admits REQUEST or DIR REQUEST.
CliCommand analyzeCommand() {
    CliCommand analyze{
        QStringLiteral("analyze"),
        QStringLiteral("[DIR] REQUEST"),
        QStringLiteral("run one analysis and save it, as the overlay's composer does"),
        {{QStringLiteral("--project"),
          QStringLiteral("DIR"),
          QStringLiteral("select this folder first, as the main window does (linked when it is "
                         "not); without it the selected project is used"),
          {}},
         {QStringLiteral("--effort"), QStringLiteral("LEVEL"),
          QStringLiteral("model effort, default balanced"), kEfforts},
         {QStringLiteral("--mode"), QStringLiteral("MODE"),
          QStringLiteral("how the prompt should act, default prompt"), kModes},
         {QStringLiteral("--no-files"),
          {},
          QStringLiteral("do not rank the project files by the request"),
          {}},
         {QStringLiteral("--no-security"), {}, QStringLiteral("leave out the security audit"), {}},
         {QStringLiteral("--no-bugs"),
          {},
          QStringLiteral("leave out the bug/regression audit"),
          {}},
         {QStringLiteral("--no-screen"), {}, QStringLiteral("do not use screen context"), {}},
         {QStringLiteral("--screen"),
          QStringLiteral("FILE"),
          QStringLiteral("send this PNG or JPEG image (at most 10 MB) as the picture of the "
                         "screen"),
          {}},
         {QStringLiteral("--dry-run"),
          {},
          QStringLiteral("print the request that would be sent; send, ask and store nothing"),
          {}},
         {QStringLiteral("--mock"),
          {},
          QStringLiteral("draft with the local mock model instead of Gemini"),
          {}},
         userOption(),
         jsonOption()},
        1,
        2,
        QStringLiteral(
            "DIR before REQUEST is the same as --project DIR. Put -- before a REQUEST that starts\n"
            "with --. It needs a profile (vellaro-cli profile set).\n\n"
            "The improved prompt goes to standard output, the issues found and how the prompt\n"
            "was checked to standard error. --json prints the response, the quality and audit\n"
            "reports, the verification status and the trace. --dry-run prints the request text\n"
            "byte for byte; with --json the system instruction, that text, the image part\n"
            "(its MIME type, bytes and pixel size; null without one) and the model.\n"
            "--screen sends the image beside the text as the overlay sends its screen picture;\n"
            "in mock mode nothing is sent, so there is no image part.\n"
            "A failure prints the sentence the overlay would show and exits 1.\n")};
    // The handler is set after the table is built; dispatch calls it only once parsing has
    // succeeded.
    analyze.run = runAnalyze;
    return analyze;
}
