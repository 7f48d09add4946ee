#include "CliFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

using namespace std::chrono_literals;

void CliFixture::SetUp() {
    ASSERT_TRUE(gemini.start());
    ASSERT_TRUE(azure.start());
    home.write(QStringLiteral("shop/package.json"),
               R"({"dependencies":{"next":"14.1.0","react":"18","tailwindcss":"3"}})");
    home.write(QStringLiteral("shop/app/page.tsx"),
               "export default function Page() {\n  return <button onClick={() => "
               "fetch('/api/pay')}>Pay</button>\n}\n");
    home.write(QStringLiteral("shop/lib/config.ts"),
               "export const config = { password: \"sk_live_abcdefghijklmnopqrstuvwx\" };\n");
    env.insert(QStringLiteral("VELLARO_GENERATION_TIMEOUT_MS"), QStringLiteral("4000"));
}

CliRun CliFixture::cli(const QStringList& args, const QByteArray& input) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys())
        if (key.startsWith(QLatin1String("VELLARO_")) || key.startsWith(QLatin1String("XDG_")))
            environment.remove(key);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    environment.insert(QStringLiteral("VELLARO_DATA_DIR"), dataDir());
    for (auto it = env.constBegin(); it != env.constEnd(); ++it)
        environment.insert(it.key(), it.value());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(VELLARO_CLI_PATH), args);
    CliRun run;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "vellaro-cli did not start";
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    // The event loop keeps turning so that the fake servers of this process can answer.
    if (!testing_support::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "vellaro-cli did not finish: " << args.join(' ').toStdString();
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void CliFixture::storeProfile() const {
    const CliRun run = cli({"profile", "set", "--experience", "developer", "--tools",
                            "Cursor,Claude Code", "--focus", "saas", "--tone", "technical"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
}

void CliFixture::useGemini() {
    env.insert(QStringLiteral("VELLARO_GEMINI_API_KEY"), QStringLiteral("test-key"));
    env.insert(QStringLiteral("VELLARO_GEMINI_BASE_URL"), gemini.baseUrl());
}

QHash<QString, QByteArray> CliFixture::storeFiles() const {
    QHash<QString, QByteArray> files;
    QDirIterator it(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(path, f.readAll());
    }
    return files;
}

std::unique_ptr<SqliteBoxStore> CliFixture::openStore() const {
    auto store = SqliteBoxStore::open(dataDir());
    EXPECT_TRUE(store.ok()) << store.error().toStdString();
    return store.ok() ? std::move(store.value()) : nullptr;
}

QString CliFixture::generatedRequest(int index) const {
    int seen = 0;
    for (const auto& request : gemini.http.requests()) {
        if (request.path != testing_support::FakeGeminiServer::generatePath())
            continue;
        if (seen++ != index)
            continue;
        const auto body = json::parse(request.body.toStdString());
        if (!body)
            return {};
        return json::toQ(
            body->at("contents").at(0).at("parts").at(0).at("text").get<std::string>());
    }
    return {};
}

QString draftAnswer(const QString& prompt) {
    Json answer = Json::object();
    answer["improved_prompt"] = json::toStd(prompt);
    answer["issues"] = Json::array({"app/page.tsx: the pay handler ignores fetch errors"});
    return json::dump(answer);
}
