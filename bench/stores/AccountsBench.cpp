// Sign-in with an unknown address, a wrong and the right password (medians of repetitions):
// the first two must cost the same. Then reading a history of 500 entries and opening the
// account's boxes (the check for values left in the clear), in the clear and sealed.
#include "core/Async.h"
#include "platform/SqliteBoxStore.h"
#include "services/stores/AuthService.h"
#include "services/stores/HiveAccountStore.h"
#include "services/stores/SealedBoxStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kEmail = QStringLiteral("ana@example.com");
const QString kPassword = QStringLiteral("correct horse battery");

struct Accounts {
    QTemporaryDir dir;
    std::unique_ptr<SqliteBoxStore> store = std::move(SqliteBoxStore::open(dir.path()).value());
    HiveAccountStore accounts{store->box(QStringLiteral("accounts"))};
    AuthService auth{accounts, QString()};

    Accounts() {
        async::runToEnd(auth.registerAccount(QStringLiteral("Ana"), kEmail, kPassword, kPassword));
        async::runToEnd(auth.signOut());
    }
};

// One sign-in per iteration; the failures it records are cleared outside the timing, so that
// no wait after failures in a row is measured instead.
void signInBench(benchmark::State& state, const QString& email, const QString& password) {
    Accounts a;
    for (auto _ : state) {
        const AuthResult result = async::runToEnd(a.auth.signIn(email, password));
        state.PauseTiming();
        if (result.success())
            async::runToEnd(a.auth.signOut());
        a.accounts.clearFailures(email.toLower());
        state.ResumeTiming();
    }
}

void BM_SignInUnknownAddress(benchmark::State& state) {
    signInBench(state, QStringLiteral("nobody@example.com"), kPassword);
}
void BM_SignInWrongPassword(benchmark::State& state) {
    signInBench(state, kEmail, QStringLiteral("wrong password"));
}
void BM_SignInRightPassword(benchmark::State& state) {
    signInBench(state, kEmail, kPassword);
}
BENCHMARK(BM_SignInUnknownAddress)
    ->Iterations(3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInWrongPassword)
    ->Iterations(3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInRightPassword)
    ->Iterations(3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A history entry of the size the analyses store (about 2 KB).
Json historyEntry(int i) {
    return Json{{"id", QStringLiteral("entry-%1").arg(i).toStdString()},
                {"roughPrompt", "make the checkout button show a spinner while it pays"},
                {"improvedPrompt", std::string(1500, 'p')},
                {"projectPathHash", "3f786850e387550fdab836ed7e6dc881de23001b"},
                {"issues", Json::array({"app/page.tsx: the pay handler ignores fetch errors",
                                        "lib/config.ts holds a live key"})},
                {"timestamp", "2026-12-15T10:20:30.123"}};
}

const QString kHistory = QStringLiteral("prompt_history_u1");

struct History {
    QTemporaryDir dir;
    std::unique_ptr<SqliteBoxStore> store = std::move(SqliteBoxStore::open(dir.path()).value());
    std::shared_ptr<const SecretKey> key = std::make_shared<const SecretKey>(SecretKey::random());
    SealedBoxStore sealed{*store, key, {kHistory}};

    explicit History(bool seal) {
        QList<BoxEntry> rows;
        for (int i = 0; i < 500; ++i)
            rows.append(BoxEntry(qint64(i), historyEntry(i)));
        if (seal)
            sealed.rewrite(kHistory, rows);
        else
            store->rewrite(kHistory, rows);
    }
};

void BM_ReadHistory500(benchmark::State& state) {
    const bool seal = state.range(0) != 0;
    History h(seal);
    BoxStore& boxes = seal ? static_cast<BoxStore&>(h.sealed) : *h.store;
    for (auto _ : state)
        benchmark::DoNotOptimize(boxes.entries(kHistory));
    state.SetLabel(seal ? "sealed" : "in the clear");
}
BENCHMARK(BM_ReadHistory500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What opening the account's boxes adds: the key's subkeys and the scan for values in the clear.
void BM_OpenSealedHistory500(benchmark::State& state) {
    History h(true);
    for (auto _ : state) {
        SealedBoxStore opened(*h.store, h.key, {kHistory});
        benchmark::DoNotOptimize(opened.sealPlainEntries(kHistory));
    }
}
BENCHMARK(BM_OpenSealedHistory500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
