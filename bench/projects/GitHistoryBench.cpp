// Reading a project's history (gitLog::changedFiles) where it is largest: a repository of 100,000
// commits, and one whose tree holds 300,000 files with a commit that changed every one of them.
// Both are made with `git fast-import` first (the making is not timed), without a checkout: the
// read takes objects and refs only. Prints, per repository, the wall time of a read, the commits
// and paths it gave, and how much the read raised the peak resident memory of a process that does
// nothing else.
//   ninja -C build bench_git_history && build/bench/projects/bench_git_history [--keep DIR]

#include "platform/GitLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A fast-import stream written to a file, fed to a new repository at `path`.
class Import {
public:
    explicit Import(const QString& path)
        : m_path(path)
        , m_stream(path + QStringLiteral(".fi")) {
        m_stream.open(QIODevice::WriteOnly);
    }
    void blob(int mark, const QByteArray& content) {
        m_stream.write("blob\nmark :" + QByteArray::number(mark) + "\ndata " +
                       QByteArray::number(content.size()) + "\n" + content + "\n");
    }
    // A commit on main whose changes are fast-import file commands ("M 100644 :1 path").
    void commit(qint64 date, const QByteArray& changes) {
        const QByteArray message = "change " + QByteArray::number(date);
        m_stream.write("commit refs/heads/main\ncommitter Bench <bench@example.invalid> " +
                       QByteArray::number(date) + " +0000\ndata " +
                       QByteArray::number(message.size()) + "\n" + message + "\n" + changes + "\n");
    }
    bool run() {
        m_stream.close();
        QDir().mkpath(m_path);
        QProcess git;
        git.setWorkingDirectory(m_path);
        git.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"),
                                          QStringLiteral("-b"), QStringLiteral("main")});
        git.waitForFinished(-1);
        // fast-import grows and trims its heap on every commit; on a busy machine those calls
        // cost more than the import itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MALLOC_TOP_PAD_"), QStringLiteral("268435456"));
        env.insert(QStringLiteral("MALLOC_TRIM_THRESHOLD_"), QStringLiteral("536870912"));
        git.setProcessEnvironment(env);
        git.setStandardInputFile(m_stream.fileName());
        git.start(QStringLiteral("git"),
                  {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
        const bool done = git.waitForFinished(-1) && git.exitCode() == 0;
        QFile::remove(m_stream.fileName());
        return done;
    }

private:
    QString m_path;
    QFile m_stream;
};

QByteArray path(int file) {
    return "pkg" + QByteArray::number(file / 1000) + "/mod" + QByteArray::number(file / 50 % 20) +
           "/file" + QByteArray::number(file) + ".py";
}

// 100,000 commits over 5,000 files, each changing two or three of them.
bool makeLongHistory(const QString& at) {
    Import import(at);
    for (int mark = 1; mark <= 64; ++mark)
        import.blob(mark, "value = " + QByteArray::number(mark) + "\n");
    const qint64 start = 1600000000;
    for (int c = 0; c < 100000; ++c) {
        QByteArray changes;
        for (int k = 0; k < 2 + c % 2; ++k)
            changes += "M 100644 :" + QByteArray::number(1 + (c + k) % 64) + " " +
                       path((c * 7 + k * 1931) % 5000) + "\n";
        import.commit(start + c * 60, changes);
    }
    return import.run();
}

// 300,000 files in 300 folders of 1,000; then a commit that changes them all; then ten commits of
// two files each.
bool makeHugeTree(const QString& at) {
    Import import(at);
    import.blob(1, "value = 1\n");
    import.blob(2, "value = 2\n");
    const auto all = [](int mark) {
        QByteArray changes;
        changes.reserve(300000 * 40);
        for (int f = 0; f < 300000; ++f)
            changes += "M 100644 :" + QByteArray::number(mark) + " " + path(f) + "\n";
        return changes;
    };
    const qint64 start = 1600000000;
    import.commit(start, all(1));
    import.commit(start + 60, all(2));
    for (int c = 0; c < 10; ++c)
        import.commit(start + 120 + c * 60, "M 100644 :1 " + path(c * 1000) + "\nM 100644 :1 " +
                                                path(c * 1000 + 1) + "\n");
    return import.run();
}

void measure(const char* what, const QString& repository) {
    const long before = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    const std::vector<QStringList> commits = gitLog::changedFiles(repository);
    const qint64 ms = clock.elapsed();
    qsizetype paths = 0, empty = 0;
    for (const QStringList& files : commits) {
        paths += files.size();
        empty += files.isEmpty();
    }
    std::printf("%-44s %6lld ms  %4zu commits (%lld with none)  %6lld paths  peak +%ld KB\n", what,
                static_cast<long long>(ms), commits.size(), static_cast<long long>(empty),
                static_cast<long long>(paths), peakRssKb() - before);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A read in a process of its own, so that its peak memory is the read's alone.
    if (argc == 3 && QByteArray(argv[1]) == "--read") {
        const QString at = QString::fromLocal8Bit(argv[2]);
        std::printf("  before reading: peak %ld KB\n", peakRssKb());
        measure("  first read", at);
        measure("  second read", at);
        return 0;
    }
    QTemporaryDir temporary;
    QString root = temporary.path();
    if (argc == 3 && QByteArray(argv[1]) == "--keep")
        root = QString::fromLocal8Bit(argv[2]);
    const gitLog::Limits limits;
    std::printf("limits: %d commits, %d files a commit, %lld ms\n", limits.commits,
                limits.filesPerCommit, static_cast<long long>(limits.budget.count()));
    const struct {
        const char* what;
        const char* folder;
        std::function<bool(const QString&)> make;
    } repositories[] = {
        {"100,000 commits over 5,000 files", "long-history", makeLongHistory},
        {"300,000-file tree, all changed once", "huge-tree", makeHugeTree},
    };
    for (const auto& r : repositories) {
        const QString at = root + QLatin1Char('/') + QLatin1String(r.folder);
        QElapsedTimer making;
        making.start();
        if (!QFile::exists(at + QStringLiteral("/.git")) && !r.make(at)) {
            std::fprintf(stderr, "could not make %s\n", r.folder);
            return 1;
        }
        std::printf("%s: made in %.1f s\n", r.what, double(making.elapsed()) / 1000.0);
        std::fflush(stdout);
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), at});
        reader.waitForFinished(-1);
    }
    return 0;
}
