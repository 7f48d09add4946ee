/*
 * End-to-end tests of the analyze command, and of one deep-effort snapshot run, driven through the
 * CLI fixture. Each test runs the program with arguments and standard input, checks the exit code,
 * standard output and standard error, and then opens the box store or the fake model server to see
 * what was saved or sent. Two helpers read the order of sync outbox events and the stored project
 * selection. The tests show that a dry run prints exactly what the live run sends and stores
 * nothing, that each flag sets its line in the request, and that a deep read runs nothing the
 * project's repository names. They also show that projects are linked once and selected per run,
 * and that refusals, failed saves and model errors leave the store unchanged.
 */
#include "CliFixture.h"

#include "CanaryRepository.h"

#include "models/ProjectContext.h"
#include "services/analysis/GeminiSystemInstruction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>

#include <sqlite3.h>
#include <sys/stat.h>

using testing_support::CanaryRepository;
using testing_support::FakeGeminiServer;

namespace {

using AnalyzeCommandTest = CliFixture;

// This is the sentence expected when the model server answers 429 with RESOURCE_EXHAUSTED.
const QString kQuota =
    QStringLiteral("Gemini is out of quota or credits right now \u2014 switch on "
                   "mock mode or update billing, then try again.");

// The types of the sync events stored so far, oldest first.
QStringList syncEventTypes(SqliteBoxStore& store) {
    // QMap keeps its keys sorted, so values() returns the types in id order. std::get<QString>
    // expects string keys and throws bad_variant_access for any other key kind.
    QMap<QString, QString> byId; // ids start with the time, so they sort by it
    for (const auto& [key, value] : store.entries(QStringLiteral("sync_outbox")))
        byId.insert(std::get<QString>(key), json::toQ(value.at("type").get<std::string>()));
    return byId.values();
}

std::optional<QString> selectedHash(SqliteBoxStore& store) {
    const auto value =
        store.get(QStringLiteral("app_settings"), QStringLiteral("selectedProjectHash"));
    // A missing or non-string setting gives nullopt, so a comparison with a hash fails instead of
    // throwing.
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQ(value->get<std::string>());
}

TEST_F(AnalyzeCommandTest, DryRunPrintsWhatTheNextAnalysisSendsAndStoresNothing) {
    storeProfile();
    useGemini();
    ASSERT_EQ(cli({"projects", "link", projectDir()}).code, 0);
    // A first real analysis gives the project a history entry, so the next request carries that
    // history and the number #2.
    gemini.enqueueAnswer(draftAnswer("In @app/page.tsx, show a spinner on the pay button."));
    const CliRun first = cli({"analyze", "--project", projectDir(), "add a spinner to pay"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, "In @app/page.tsx, show a spinner on the pay button.\n");

    // The store files and the request count are taken here, so the three dry runs can be shown to
    // change neither.
    const auto storeBefore = storeFiles();
    const qsizetype requestsBefore = gemini.http.requests().size();
    const CliRun dry = cli({"analyze", "--dry-run", "  handle failed payments "});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    const CliRun dryJson = cli({"analyze", "--dry-run", "--json", "  handle failed payments "});
    ASSERT_EQ(dryJson.code, 0) << dryJson.err.toStdString();
    // With --mock the dry run still builds the same user content, but it reports "mock" as the
    // model.
    const CliRun dryMock = cli({"analyze", "--dry-run", "--mock", "--json", "--project",
                                projectDir(), "  handle failed payments "});
    ASSERT_EQ(dryMock.code, 0) << dryMock.err.toStdString();
    EXPECT_EQ(storeFiles(), storeBefore);
    EXPECT_EQ(gemini.http.requests().size(), requestsBefore);

    // The request of the second analysis: its history, its number, the stored selection.
    EXPECT_TRUE(dry.out.contains("- This is analysis #2 for this project\n\n"));
    EXPECT_TRUE(dry.out.contains(
        "- User asked: \"add a spinner to pay\" \u2192 Improved to: \"In @app/page.tsx, show a "
        "spinner on the pay button.\""));
    EXPECT_TRUE(dry.out.contains("--- app/page.tsx ---\n"));
    // The request ends with the audit switches, each on a tab-indented line, followed by a final
    // tab.
    EXPECT_TRUE(dry.out.endsWith("USER PROMPT:\n\thandle failed payments\n\n\tbug_audit: true\n"
                                 "\tsecurity_audit: true\n\t"));
    const Json j = dryJson.json().value_or(Json());
    ASSERT_TRUE(j.is_object()) << dryJson.out.toStdString();
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    // The key order is compared exactly, so the JSON output keeps its fields in this order.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"systemInstruction", "userContent", "imagePart", "model"}));
    EXPECT_TRUE(j.at("imagePart").is_null());
    EXPECT_EQ(json::toQ(j.at("userContent").get<std::string>()), dry.out);
    EXPECT_EQ(json::toQ(j.at("systemInstruction").get<std::string>()), geminiSystemInstruction());
    EXPECT_EQ(j.at("model"), FakeGeminiServer::kModel);
    const Json mock = dryMock.json().value_or(Json());
    EXPECT_EQ(mock.value("model", ""), "mock");
    EXPECT_EQ(json::toQ(mock.value("userContent", "")), dry.out);

    // The live analysis then sends exactly that text.
    const int sentBefore = gemini.generateCount();
    gemini.enqueueAnswer(draftAnswer("In @app/page.tsx, catch a failed payment and say so."));
    const CliRun live = cli({"analyze", "  handle failed payments "});
    ASSERT_EQ(live.code, 0) << live.err.toStdString();
    // The live request's text equals the earlier dry-run output byte for byte.
    EXPECT_EQ(generatedRequest(sentBefore), dry.out);
}

TEST_F(AnalyzeCommandTest, EveryFlagSetsItsPreferenceInTheRequest) {
    storeProfile();
    ASSERT_EQ(cli({"projects", "link", projectDir()}).code, 0);
    // These are the lines each field shows when no flag changes it. Security and bugs each have
    // two lines, one in the preference list and one in the tab-indented audit block at the end.
    const QMap<QString, QStringList> defaults{
        {"effort",
         {"- Effort: Balanced: produce a precise prompt with enough context to implement safely."}},
        {"mode", {"- Mode: Output a copy-ready prompt for the target coding tool."}},
        // The command line sends no picture of the screen, so the model is never told to use one.
        {"screen", {"- Use screen context: false"}},
        {"files", {"- Auto-search similar project files: true"}},
        {"security", {"- Include security audit: true", "\n\tsecurity_audit: true"}},
        {"bugs", {"- Include bug/regression audit: true", "\n\tbug_audit: true"}},
    };
    struct Case {
        QStringList flags;
        QString field;
        QStringList lines;
    };
    // The first case has no flags, so every field must show its defaults. The balanced, prompt and
    // --no-screen cases set a field to the value it already has by default.
    const Case cases[] = {
        {{}, {}, {}},
        {{"--effort", "fast"},
         "effort",
         {"- Effort: Fast: prioritize the shortest accurate prompt; avoid extra diagnosis."}},
        {{"--effort=deep"},
         "effort",
         {"- Effort: Deep: inspect relationships between files and include implementation "
          "constraints."}},
        {{"--effort", "balanced"}, "effort", defaults["effort"]},
        {{"--mode", "full"},
         "mode",
         {"- Mode: Write the prompt as if the coding agent has full local repository access and "
          "should inspect related files before editing."}},
        {{"--mode", "auto"},
         "mode",
         {"- Mode: Write the prompt as an auto-apply instruction: the coding agent should make "
          "the changes directly, run checks, and report changed files."}},
        {{"--mode", "prompt"}, "mode", defaults["mode"]},
        {{"--no-screen"}, "screen", {"- Use screen context: false"}},
        {{"--no-files"}, "files", {"- Auto-search similar project files: false"}},
        {{"--no-security"},
         "security",
         {"- Include security audit: false", "\n\tsecurity_audit: false"}},
        {{"--no-bugs"}, "bugs", {"- Include bug/regression audit: false", "\n\tbug_audit: false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.join(' ').toStdString());
        const CliRun run = cli(QStringList{"analyze", "--dry-run"} + c.flags +
                               QStringList{"--project", projectDir(), "make checkout faster"});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
            // The field a case changes is checked against the case's lines, and every other field
            // against its defaults.
            const QStringList& expected = it.key() == c.field ? c.lines : it.value();
            for (const QString& line : expected)
                EXPECT_TRUE(run.out.contains(line)) << line.toStdString();
            // When a flag changes a field, its default lines must also be absent, so the flag
            // replaces a line rather than adding one. For example, --effort fast must drop the
            // Balanced line. This check is skipped when the case's lines equal the defaults.
            if (it.key() == c.field && c.lines != it.value()) {
                for (const QString& line : it.value())
                    EXPECT_FALSE(run.out.contains(line)) << line.toStdString();
            }
        }
    }
}

TEST_F(AnalyzeCommandTest, ADeepReadRunsNothingTheProjectsRepositoryNames) {
    // A project that came as a tarball, its repository set to run a canary wherever git can.
    storeProfile();
    useGemini();
    // The repository is built in a folder named "tarball" and armed with CanaryRepository::keys().
    // fired() then lists whatever canaries ran.
    const CanaryRepository repository(home.file(QStringLiteral("tarball")));
    ASSERT_TRUE(repository.isBuilt());
    repository.arm(CanaryRepository::keys());
    const QList<QStringList> commands{
        {"snapshot", repository.projectPath(), "--effort", "deep", "--query", "signed change"},
        {"analyze", "--dry-run", "--effort", "deep", "--project", repository.projectPath(),
         "make the signed change"},
    };
    // Both the deep snapshot and the deep dry-run analysis must still read a.py while leaving
    // fired() empty.
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliRun run = cli(command);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("a.py")) << run.out.toStdString();
        EXPECT_EQ(repository.fired(), QStringList());
    }
    // The model server is set up, but neither command sends it anything.
    EXPECT_EQ(gemini.http.requests().size(), 0);
}

TEST_F(AnalyzeCommandTest, ProjectIsSelectedAsTheMainWindowDoes) {
    storeProfile();
    // The hash keys the project's record in "project_contexts" and is the value stored as
    // "selectedProjectHash".
    const QString hash = ProjectContext::stablePathHash(projectDir());

    // An unlinked folder is linked, selected and remembered.
    CliRun run = cli({"analyze", "--mock", "--project", projectDir(), "add a spinner to pay"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The grounding line goes to standard error, which keeps standard output for the result alone.
    EXPECT_TRUE(run.err.contains("\u2713 Grounded in ")) << run.err.toStdString();
    {
        auto store = openStore();
        EXPECT_EQ(selectedHash(*store), hash);
        EXPECT_EQ(syncEventTypes(*store), QStringList({"projectLinked", "analysisCreated"}));
        const auto record = store->get(QStringLiteral("project_contexts"), hash);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value("totalAnalysesCount", 0), 1);
    }

    // Without --project the stored selection is used.
    run = cli({"analyze", "--mock", "--json", "make the pay button blue"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const Json result = run.json().value_or(Json());
    ASSERT_TRUE(result.is_object()) << run.out.toStdString();
    std::vector<std::string> keys;
    for (const auto& [key, value] : result.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"response", "qualityReport", "auditReport",
                                              "verificationStatus", "trace"}));
    EXPECT_EQ(result.at("trace").at("projectPathHash"), hash.toStdString());
    EXPECT_EQ(result.at("trace").at("filesRead"), 3);
    EXPECT_EQ(result.at("verificationStatus"), "skipped");
    EXPECT_EQ(result.at("auditReport").at("issues").size(), 1u); // the password in lib/config.ts

    // A linked folder keeps its record: selected again, not linked again. The short form
    // DIR REQUEST selects as --project does.
    const QString blog = home.write(QStringLiteral("blog/index.html"), "<h1>Blog</h1>\n");
    ASSERT_EQ(cli({"analyze", "--mock", QFileInfo(blog).path(), "fix the header"}).code, 0);
    ASSERT_EQ(cli({"analyze", "--mock", "--project", projectDir(), "one more"}).code, 0);
    auto store = openStore();
    // The selection follows the last run back to projectDir.
    EXPECT_EQ(selectedHash(*store), hash);
    EXPECT_EQ(syncEventTypes(*store),
              QStringList({"projectLinked", "analysisCreated", "analysisCreated", "projectLinked",
                           "analysisCreated", "analysisCreated"}));
    EXPECT_EQ(store->entries(QStringLiteral("project_contexts")).size(), 2);
}

TEST_F(AnalyzeCommandTest, WithoutAProfileNothingIsAskedOrStored) {
    useGemini();
    // Both the real run and the dry run refuse with exit 1 and empty output, and no request
    // reaches the server.
    for (const QStringList& extra : {QStringList{}, QStringList{"--dry-run"}}) {
        const CliRun run =
            cli(QStringList{"analyze", "--project", projectDir()} + extra + QStringList{"go"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vellaro-cli: there is no profile yet; run vellaro-cli profile set "
                           "first (the main window asks for one at onboarding).\n");
    }
    EXPECT_EQ(gemini.http.requests().size(), 0);
}

// The disk fills up just as the analysis's sync event is written: a trigger in the real
// database refuses that row with SQLite's own "database or disk is full".
void fillTheDiskAtTheSyncEvent(const QString& databaseFile) {
    // The database is opened directly, bypassing the program. The trigger aborts only inserts into
    // box_entries whose box is "sync_outbox", so other boxes are written normally until that row.
    // On an open failure ASSERT returns from this void function early. sqlite3_free accepts a null
    // error pointer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db,
                                "CREATE TRIGGER disk_full BEFORE INSERT ON box_entries "
                                "WHEN NEW.box = 'sync_outbox' "
                                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(AnalyzeCommandTest, ASaveThatFailsStoresNothingOfTheAnalysisAndSaysSo) {
    storeProfile();
    ASSERT_EQ(cli({"analyze", "--mock", "--project", projectDir(), "add a spinner"}).code, 0);
    // The lambda takes the history entries, the analysis count (-1 when the record is missing) and
    // the event types, so one tuple comparison covers all three.
    const auto saved = [this] {
        auto store = openStore();
        const auto record = store->get(QStringLiteral("project_contexts"),
                                       ProjectContext::stablePathHash(projectDir()));
        return std::tuple(store->entries(QStringLiteral("prompt_history")),
                          record ? record->value("totalAnalysesCount", -1) : -1,
                          syncEventTypes(*store));
    };
    const auto before = saved();
    // One analysis is saved. A partial second save would raise the count to 2 or add a history
    // row.
    ASSERT_EQ(std::get<1>(before), 1);
    fillTheDiskAtTheSyncEvent(QDir(dataDir()).filePath(QStringLiteral("vellaro.db")));

    const CliRun run = cli({"analyze", "--mock", "--project", projectDir(), "add a spinner"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // The message names the database path and passes on SQLite's own text.
    EXPECT_EQ(run.err, QStringLiteral("vellaro-cli: Vellaro could not save to its data store at "
                                      "%1: database or disk is full.\n")
                           .arg(QDir(dataDir()).filePath(QStringLiteral("vellaro.db"))));
    EXPECT_EQ(saved(), before);
}

TEST_F(AnalyzeCommandTest, FailuresPrintTheOverlaySentenceAndSaveNothing) {
    storeProfile();
    struct Case {
        const char* name;
        bool withGemini;
        std::optional<testing_support::FakeResponse> answer;
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {"blank request", true, std::nullopt, {"   "}, "Write what you want to change first."},
        {"no key",
         false,
         std::nullopt,
         {"add a spinner"},
         "Vellaro isn't fully set up yet \u2014 check settings."},
        {"quota",
         true,
         FakeGeminiServer::error(429,
                                 "You exceeded your current quota, please check your plan and "
                                 "billing details.",
                                 "RESOURCE_EXHAUSTED"),
         {"add a spinner"},
         kQuota},
        {"unreadable answer",
         true,
         FakeGeminiServer::answer("this is not JSON"),
         {"add a spinner"},
         "Something went sideways reading the result \u2014 try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are cleared in every case so that a key from an earlier case does not
        // carry over. The "no key" case then runs with no server set up.
        env.remove(QStringLiteral("VELLARO_GEMINI_API_KEY"));
        env.remove(QStringLiteral("VELLARO_GEMINI_BASE_URL"));
        if (c.withGemini)
            useGemini();
        // setResponse makes every generate request in this case get the same answer.
        if (c.answer)
            gemini.http.setResponse(FakeGeminiServer::generatePath(), *c.answer);
        // Each case runs with and without --json. Even in JSON mode the error goes to standard
        // error with exit 1, and standard output stays empty.
        for (const QStringList& json : {QStringList{}, QStringList{"--json"}}) {
            const CliRun run =
                cli(QStringList{"analyze", "--project", projectDir()} + json + c.args);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "vellaro-cli: " + c.message + "\n");
        }
    }
    // None of the failed runs left a history entry.
    const CliRun history = cli({"history", "--json"});
    EXPECT_EQ(history.json(), Json::array());
}

// --screen: the file goes beside the unchanged text as the image part; bad files are refused
// in one sentence before anything runs.
TEST_F(AnalyzeCommandTest, ScreenAttachesAnImageFileAsTheScreenPicture) {
    storeProfile();
    useGemini();
    // A 640x400 image is saved in memory as both PNG and JPEG, and the bytes are written to files
    // for --screen.
    QImage image(QSize(640, 400), QImage::Format_RGB32);
    image.fill(QColor(250, 0, 120));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString pngFile = home.write(QStringLiteral("shot.png"), png);
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    image.save(&jpegBuffer, "JPEG");
    const QString jpegFile = home.write(QStringLiteral("shot.jpg"), jpeg);

    const CliRun plain = cli({"analyze", "--dry-run", "--project", projectDir(), "fix pay"});
    ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
    // With the picture the same text, except that the model is told to use the screen.
    QString withScreen = plain.out;
    // The count of one makes sure the replace below flips exactly one line.
    ASSERT_EQ(withScreen.count("- Use screen context: false"), 1);
    withScreen.replace("- Use screen context: false", "- Use screen context: true");
    for (const auto& [file, mime, bytes] : {std::tuple{pngFile, "image/png", png.size()},
                                            std::tuple{jpegFile, "image/jpeg", jpeg.size()}}) {
        const CliRun dry = cli({"analyze", "--dry-run", "--json", "--screen", file, "--project",
                                projectDir(), "fix pay"});
        ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
        const Json j = dry.json().value_or(Json());
        EXPECT_EQ(json::toQ(j.value("userContent", "")), withScreen);
        // dumpStd is compared so that key order and number types match exactly, not just equal
        // values.
        EXPECT_EQ(json::dumpStd(j.value("imagePart", Json())),
                  json::dumpStd(
                      Json{{"mimeType", mime}, {"bytes", bytes}, {"width", 640}, {"height", 400}}));
    }
    // Mock mode sends nothing, so there is no image part.
    const CliRun mock = cli({"analyze", "--dry-run", "--json", "--mock", "--screen", pngFile,
                             "--project", projectDir(), "fix pay"});
    ASSERT_EQ(mock.code, 0) << mock.err.toStdString();
    // The default Json(1) makes a missing key fail, so only an explicit null passes.
    EXPECT_TRUE(mock.json().value_or(Json::object()).value("imagePart", Json(1)).is_null());

    gemini.enqueueAnswer(draftAnswer("In @app/page.tsx, fix the pay button."));
    const CliRun run =
        cli({"analyze", "--json", "--screen", pngFile, "--project", projectDir(), "fix pay"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(gemini.generateCount(), 1);
    // The last request's body is parsed as JSON, and .value() throws if it is not.
    const Json body = json::parse(gemini.http.requests().last().body.toStdString()).value();
    const Json& parts = body["contents"][0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(json::toQ(parts[0]["text"]), withScreen);
    EXPECT_EQ(parts[1]["inlineData"]["mimeType"], "image/png");
    // The inline data decodes to the original file's bytes, so the image is sent as it was and not
    // re-encoded.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(parts[1]["inlineData"]["data"])),
              png);
    const Json trace = run.json().value_or(Json::object()).value("trace", Json::object());
    EXPECT_EQ(trace.value("screenshotSent", false), true);
    EXPECT_EQ(trace.value("screenshotWidth", 0), 640);
    EXPECT_EQ(trace.value("screenshotHeight", 0), 400);

    // This keeps a valid PNG start but adds 10 MiB of zeros, which puts the file over the 10 MB
    // limit.
    QByteArray huge = png;
    huge.append(QByteArray(10 * 1024 * 1024, '\0'));
    struct Refusal {
        QString file;
        QStringList extra;
        QString sentence;
    };
    // The file has a .png name but text inside, so the type is judged by content, not by
    // extension.
    const QString text = home.write(QStringLiteral("notes.png"), "just words, no picture\n");
    const QString empty = home.write(QStringLiteral("empty.png"), "");
    const QString big = home.write(QStringLiteral("big.png"), huge);
    // The first 60 bytes are enough to be taken as PNG but too few to decode.
    const QString cut = home.write(QStringLiteral("cut.png"), png.left(60));
    const QString missing = home.file(QStringLiteral("nowhere.png"));
    // Neither is ever read: a FIFO without a writer would wait, /dev/zero would never end.
    const QString fifo = home.file(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    const QString loop = home.file(QStringLiteral("loop.png"));
    // A link that points to itself fails to open with "Too many levels of symbolic links".
    ASSERT_TRUE(QFile::link(loop, loop));
    const auto before = storeFiles();
    const qsizetype requestsBefore = gemini.http.requests().size();
    // Every refusal uses exit code 2, is one sentence naming the file, and happens before a
    // project is chosen or a request is built. The last case refuses the two flags together.
    for (const Refusal& r :
         {Refusal{text, {}, text + ": the file is not a PNG or JPEG image."},
          Refusal{empty, {}, empty + ": the image file is empty."},
          Refusal{big, {}, big + ": the image file is larger than 10 MB."},
          Refusal{cut, {}, cut + ": the image file cannot be read as a PNG image."},
          Refusal{missing, {}, missing + ": there is no such file."},
          Refusal{home.path(), {}, home.path() + ": it is not a regular file."},
          Refusal{"/dev/zero", {}, "/dev/zero: it is not a regular file."},
          Refusal{fifo, {}, fifo + ": it is not a regular file."},
          Refusal{loop, {}, loop + ": it cannot be read: Too many levels of symbolic links."},
          Refusal{pngFile, {"--no-screen"}, "--screen and --no-screen cannot go together."}}) {
        const CliRun refused =
            cli(QStringList{"analyze", "--screen", r.file} + r.extra + QStringList{"fix pay"});
        EXPECT_EQ(refused.code, 2) << r.file.toStdString();
        EXPECT_EQ(refused.err, "vellaro-cli: " + r.sentence + "\n");
        EXPECT_TRUE(refused.out.isEmpty());
    }
    // The refusals changed no store file and sent no request.
    EXPECT_EQ(storeFiles(), before);
    EXPECT_EQ(gemini.http.requests().size(), requestsBefore);
}

} // namespace
