/*
 * Builds a throwaway home directory inside a QTemporaryDir and fills it with files laid out the
 * way editors and coding agents write them. Every helper goes through at(), which joins a relative
 * path onto the temporary directory, and then through dir() or write(), which create any missing
 * parents. The record builders (workspace, claudeSession, codexProcesses, codexSuggestion) only
 * assemble text and hand it to write(). fillRealistic() makes the projects first, then the records
 * that point at them, then plain folders. fillHostile() makes each project just before the log
 * that names it, so its returned list follows log order.
 */
#include "GeneratedHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

const QString GeneratedHome::kCursorMac =
    QStringLiteral("Library/Application Support/Cursor/User/workspaceStorage");
const QString GeneratedHome::kCursorLinux = QStringLiteral(".config/Cursor/User/workspaceStorage");
const QString GeneratedHome::kCodeMac =
    QStringLiteral("Library/Application Support/Code/User/workspaceStorage");
const QString GeneratedHome::kCodeLinux = QStringLiteral(".config/Code/User/workspaceStorage");
const QString GeneratedHome::kCodium = QStringLiteral(".config/VSCodium/User/workspaceStorage");
const QString GeneratedHome::kCodeOss = QStringLiteral(".config/Code - OSS/User/workspaceStorage");

GeneratedHome::GeneratedHome() = default;

QString GeneratedHome::at(const QString& relative) const {
    // Plain string join with no cleaning: a relative path such as "a/../b" stays as written.
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString GeneratedHome::dir(const QString& relative) const {
    const QString path = at(relative);
    QDir().mkpath(path);
    return path;
}

QString GeneratedHome::write(const QString& relative, const QByteArray& content) const {
    const QString path = at(relative);
    // Parents come first because QFile does not create directories; a failed open writes nothing,
    // but the path still comes back.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString GeneratedHome::project(const QString& relative, const QStringList& entries) const {
    const QString path = dir(relative);
    for (const QString& entry : entries) {
        // A trailing slash marks a directory, so "src/" becomes <relative>/src; any other entry
        // becomes a small file holding "x" and a line end.
        if (entry.endsWith(QLatin1Char('/')))
            dir(relative + QLatin1Char('/') + entry);
        else
            write(relative + QLatin1Char('/') + entry, "x\n");
    }
    return path;
}

QString GeneratedHome::workspace(const QString& storage, const QString& entry,
                                 const QByteArray& json) const {
    return write(storage + QLatin1Char('/') + entry + QStringLiteral("/workspace.json"), json);
}

QString GeneratedHome::workspaceFor(const QString& storage, const QString& entry,
                                    const QString& path) const {
    return workspace(storage, entry,
                     QByteArray("{\"folder\":\"") + fileUri(path).toUtf8() + QByteArray("\"}"));
}

QString GeneratedHome::claudeSession(const QString& folder, const QString& file,
                                     const QList<QByteArray>& lines) const {
    QByteArray text;
    // Every line, the last one included, ends with a newline.
    for (const QByteArray& line : lines)
        text += line + '\n';
    return write(QStringLiteral(".claude/projects/") + folder + QLatin1Char('/') + file, text);
}

QString GeneratedHome::codexProcesses(const QStringList& cwds) const {
    QByteArray text = "{\"processes\":[";
    for (int i = 0; i < cwds.size(); ++i) {
        // Commas go only between items, and ids are list positions; an empty list gives
        // {"processes":[]}.
        if (i)
            text += ',';
        text += "{\"id\":" + QByteArray::number(i) + ",\"cwd\":\"" + cwds.at(i).toUtf8() + "\"}";
    }
    text += "]}";
    return write(QStringLiteral(".codex/process_manager/chat_processes.json"), text);
}

QString GeneratedHome::codexSuggestion(const QString& entry, const QString& projectRoot) const {
    return write(QStringLiteral(".codex/ambient-suggestions/") + entry +
                     QStringLiteral("/ambient-suggestions.json"),
                 "{\"suggestions\":[{\"title\":\"Tidy\",\"projectRoot\":\"" + projectRoot.toUtf8() +
                     "\"}]}");
}

QString GeneratedHome::fileUri(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

QByteArray GeneratedHome::cwdLine(const QString& cwd) {
    return "{\"type\":\"user\",\"cwd\":\"" + cwd.toUtf8() +
           "\",\"message\":{\"role\":\"user\",\"content\":\"fix the build\"}}";
}

void GeneratedHome::fillRealistic(const Shape& shape) const {
    // At most these four storages are filled, however large shape.editors is.
    const QStringList storages{kCursorLinux, kCodeLinux, kCodium, kCodeOss};
    // Projects the agents and editors recorded, spread over the usual roots.
    const QStringList roots{QStringLiteral("src"), QStringLiteral("code"),
                            QStringLiteral("projects"), QStringLiteral("work")};
    // Maps an index to the absolute path of the project made for it below, so 5 gives
    // <home>/code/app5; every caller keeps the index under 120, so the path exists.
    const auto recorded = [&](int i) {
        return at(roots.at(i % roots.size()) + QStringLiteral("/app%1").arg(i));
    };
    for (int i = 0; i < 120; ++i) {
        // project() leaves a placeholder package.json, which the next write overwrites with a
        // manifest naming react and tailwindcss.
        project(roots.at(i % roots.size()) + QStringLiteral("/app%1").arg(i),
                {QStringLiteral("package.json"), QStringLiteral("README.md"),
                 QStringLiteral("src/"), QStringLiteral(".git/"), QStringLiteral("index.html")});
        write(roots.at(i % roots.size()) + QStringLiteral("/app%1/package.json").arg(i),
              R"({"name":"app","dependencies":{"react":"18","tailwindcss":"3"}})");
    }
    for (int e = 0; e < shape.editors && e < storages.size(); ++e) {
        // Each entry name is the editor index followed by w as 28 hex digits, so editor 1,
        // workspace 255 gives "1", 26 zeros, then "ff". Project (w + 7e) % 120 shifts each
        // editor's set by seven.
        for (int w = 0; w < shape.workspaces; ++w)
            workspaceFor(storages.at(e),
                         QStringLiteral("%1%2").arg(e).arg(w, 28, 16, QLatin1Char('0')),
                         recorded((w + e * 7) % 120));
    }
    for (int s = 0; s < shape.sessions; ++s) {
        QList<QByteArray> lines{R"({"type":"summary","summary":"Session"})"};
        // Thirty identical cwd records follow the summary. Folder names repeat every 40 sessions,
        // so several logs share a folder, and eight-digit file names keep them apart.
        for (int l = 0; l < 30; ++l)
            lines << cwdLine(recorded(s % 120));
        claudeSession(QStringLiteral("-home-dev-app%1").arg(s % 40),
                      QStringLiteral("%1.jsonl").arg(s, 8, 10, QLatin1Char('0')), lines);
    }
    QStringList cwds;
    for (int i = 0; i < 20; ++i)
        cwds << recorded(i * 3);
    codexProcesses(cwds);
    for (int s = 0; s < shape.suggestions; ++s)
        codexSuggestion(QStringLiteral("s%1").arg(s), recorded((s * 5) % 120));
    // Plain folders under the scan roots: three levels of ten, with a few agent markers.
    int made = 0;
    const QStringList scanRoots{QStringLiteral("Documents"), QStringLiteral("src"),
                                QStringLiteral("code"),      QStringLiteral("projects"),
                                QStringLiteral("work"),      QStringLiteral("Desktop")};
    // made counts the folders created. Each leaf adds two (m<b> and its lib), and each finished
    // g<a> adds one, so a full tree adds 10 × 21 = 210. The checks run before each leaf, so the
    // total can pass shape.folders by up to two, and a count of zero or less makes nothing.
    for (int r = 0; made < shape.folders; ++r) {
        // Trees cycle through the six roots, so r = 7 gives src/tree7.
        const QString root = scanRoots.at(r % scanRoots.size()) + QStringLiteral("/tree%1").arg(r);
        for (int a = 0; a < 10 && made < shape.folders; ++a) {
            for (int b = 0; b < 10 && made < shape.folders; ++b) {
                const QString leaf = root + QStringLiteral("/g%1/m%2").arg(a).arg(b);
                dir(leaf + QStringLiteral("/lib"));
                made += 2;
                // Places a sparse agent marker: .claude when r is odd, .codex when r is even. In
                // tree 0 it lands only at g0/m0, since a + b never reaches 37.
                if ((a + b + r) % 37 == 0)
                    dir(leaf + (r % 2 ? QStringLiteral("/.claude") : QStringLiteral("/.codex")));
            }
            ++made;
        }
    }
}

QByteArray GeneratedHome::toolOutputLine(const QString& cwd, qint64 bytes) {
    const QByteArray head = "{\"parentUuid\":\"6f1c\",\"cwd\":\"" + cwd.toUtf8() +
                            "\",\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":["
                            "{\"tool_use_id\":\"toolu_01\",\"type\":\"tool_result\",\"content\":\"";
    const QByteArray tail = "\"}]}}";
    // A build log: escaped quotes, tabs and line ends, as the agent stores them.
    const QByteArray row = "src/app/module.cpp:42:7: warning: unused variable \\\"count\\\" "
                           "[-Wunused-variable]\\n\\t    int count = 0;\\n";
    QByteArray line = head;
    // Reserving the final size up front keeps the append loop from reallocating a multi-megabyte
    // buffer again and again.
    line.reserve(qsizetype(bytes) + row.size());
    // Rows are added while the line plus its tail is still short of bytes, so the result reaches
    // at least bytes and overshoots by less than one row. If head and tail alone exceed bytes, no
    // row is added.
    while (line.size() + tail.size() < bytes)
        line += row;
    return line + tail;
}

QStringList GeneratedHome::offLimitsPaths() const {
    // Thirteen paths, ending with the home in three spellings: bare, with a trailing slash, and
    // with "/.".
    return {QStringLiteral("/"),
            QStringLiteral("//"),
            QStringLiteral("/proc"),
            QStringLiteral("/proc/self"),
            QStringLiteral("/sys/"),
            QStringLiteral("/sys/kernel"),
            QStringLiteral("/dev"),
            QStringLiteral("/dev/shm"),
            QStringLiteral("/run"),
            QStringLiteral("/usr/../run/lock"),
            path(),
            path() + QLatin1Char('/'),
            path() + QStringLiteral("/.")};
}

QStringList GeneratedHome::fillHostile(const HostileShape& shape) const {
    QStringList projects;
    int made = 0;
    // Each call makes the next project (work/found00, work/found01, and so on) and records it, so
    // the returned list follows call order.
    const auto nextProject = [&] {
        const QString p = project(QStringLiteral("work/found%1").arg(made++, 2, 10, QChar('0')));
        projects << p;
        return p;
    };
    // Half the requested bytes are opening brackets and half closing ones, so 3'900'000 gives
    // 1'950'000 of each; one copy serves every nested line.
    const QByteArray nested = QByteArray(qsizetype(shape.nestedLineBytes / 2), '[') +
                              QByteArray(qsizetype(shape.nestedLineBytes / 2), ']');
    for (int n = 0; n < shape.nestedLogs; ++n) {
        QList<QByteArray> lines;
        for (int i = 0; i < shape.nestedLines; ++i) {
            lines << nested;
            // The short project line goes after nested line n/2 − 1, that is, after the first of
            // two or of three lines, and after the only line when there is one. With no nested
            // lines the log names no project.
            if (i == shape.nestedLines / 2 - 1 || shape.nestedLines == 1)
                lines << cwdLine(nextProject());
        }
        claudeSession(QStringLiteral("-a-nested"),
                      QStringLiteral("%1.jsonl").arg(n, 3, 10, QChar('0')), lines);
    }
    for (int t = 0; t < shape.toolLogs; ++t) {
        const QString cwd = nextProject();
        QList<QByteArray> lines{R"({"type":"summary","summary":"Fix the build"})", cwdLine(cwd)};
        for (int i = 0; i < shape.toolLines; ++i)
            lines << toolOutputLine(cwd, shape.toolLineBytes);
        claudeSession(QStringLiteral("-b-tools"),
                      QStringLiteral("%1.jsonl").arg(t, 3, 10, QChar('0')), lines);
    }
    // The roots in every kind of record; the home looks like a project (it holds .claude).
    const QStringList roots = offLimitsPaths();
    QList<QByteArray> rootLines;
    for (const QString& r : roots)
        rootLines << cwdLine(r);
    // The project line is inserted second, giving 14 records; a.jsonl takes the first 12 (the
    // project among them) and b.jsonl takes the last two.
    rootLines.insert(1, cwdLine(nextProject()));
    claudeSession(QStringLiteral("-c-roots"), QStringLiteral("a.jsonl"), rootLines.mid(0, 12));
    claudeSession(QStringLiteral("-c-roots"), QStringLiteral("b.jsonl"), rootLines.mid(12));
    codexProcesses(roots);
    for (int i = 0; i < roots.size(); ++i) {
        // Each off-limits path also gets its own editor workspace and Codex suggestion, named
        // root00 onward.
        workspaceFor(kCodeLinux, QStringLiteral("root%1").arg(i, 2, 10, QChar('0')), roots.at(i));
        codexSuggestion(QStringLiteral("root%1").arg(i, 2, 10, QChar('0')), roots.at(i));
    }
    return projects;
}
