/*
 * Builds throwaway git repositories for tests that check whether git runs programs named in a
 * repository's configuration. history() makes one fixed commit history per test program, and each
 * CanaryRepository copies it into its root through build(), optionally moving the git folder out
 * of the project. arm() then writes, for each chosen key, a canary script that only creates an
 * empty marker file, along with the configuration text that names it. trigger() runs the key's git
 * command, and fired() lists the markers left, whose names are the key names. runGit() carries
 * every git call, with the caller's home and a scrubbed environment.
 */
#include "CanaryRepository.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace testing_support {

namespace {

// Base timestamp in seconds; the history's commits are dated kStart + 1 through kStart + 7, so
// their dates do not depend on the clock.
constexpr qint64 kStart = 1700000000;

// Hook names for which arm() writes a script; git runs whichever of these an operation reaches
// from the hooks folder in effect.
const char* const kHooks[] = {"applypatch-msg",     "pre-applypatch",
                              "post-applypatch",    "pre-commit",
                              "pre-merge-commit",   "prepare-commit-msg",
                              "commit-msg",         "post-commit",
                              "pre-rebase",         "post-checkout",
                              "post-merge",         "pre-push",
                              "pre-receive",        "update",
                              "proc-receive",       "post-receive",
                              "post-update",        "reference-transaction",
                              "push-to-checkout",   "pre-auto-gc",
                              "post-rewrite",       "sendemail-validate",
                              "fsmonitor-watchman", "post-index-change",
                              "p4-changelist",      "p4-prepare-changelist",
                              "p4-post-changelist", "p4-pre-submit"};

// Creates missing parent folders first. It opens in append mode, so existing content is kept:
// callers that need a fresh file remove it beforehand, while arm() relies on this to add settings
// after the repository's own config. Returns false only when opening or writing fails; a failed
// permission change is not reported.
bool writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(content) < 0)
        return false;
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// A commit written by hand whose header carries a signature of the given kind: git hands it to
// the kind's program when signatures are shown, whatever the signature says.
QByteArray signedCommit(const QByteArray& tree, const QByteArray& parent, qint64 date,
                        const QByteArray& kind) {
    // Author and committer share one identity line with the given date in UTC, e.g. date kStart +
    // 5 gives "Test <...> 1700000005 +0000".
    const QByteArray who = "Test <test@example.invalid> " + QByteArray::number(date) + " +0000";
    return "tree " + tree + "\nparent " + parent + "\nauthor " + who + "\ncommitter " + who +
           "\ngpgsig -----BEGIN " + kind + "-----\n \n ZmFrZSBzaWduYXR1cmU=\n -----END " + kind +
           "-----\n\nsigned " + kind.toLower() + " change\n";
}

} // namespace

std::optional<QByteArray> runGit(const QString& home, const QString& dir,
                                 const QStringList& arguments, qint64 date,
                                 const QByteArray& input) {
    // Starts from the private environment for home, then drops every inherited GIT_ variable so no
    // outer repository, index or setting leaks into the test's git.
    QProcessEnvironment env = privateEnvironment(home);
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("GIT_")))
            env.remove(name);
    // Ignores the system-wide config and fails instead of prompting for credentials, so a missing
    // answer cannot hang the test.
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Only a positive date pins both commit dates; with 0, git takes them from the clock. Example:
    // 1700000003 becomes "@1700000003 +0000".
    if (date > 0) {
        const QString stamp = QStringLiteral("@%1 +0000").arg(date);
        env.insert(QStringLiteral("GIT_AUTHOR_DATE"), stamp);
        env.insert(QStringLiteral("GIT_COMMITTER_DATE"), stamp);
    }
    QProcess git;
    git.setProcessEnvironment(env);
    git.setWorkingDirectory(dir);
    // The identity is passed with -c on every call, so commits work without any user config.
    git.start(QStringLiteral("git"),
              QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test"),
                          QStringLiteral("-c"), QStringLiteral("user.email=test@example.invalid")} +
                  arguments);
    // The input, possibly empty, is written and then the channel is closed, so a command reading
    // standard input sees its end instead of waiting.
    git.write(input);
    git.closeWriteChannel();
    // A timeout after ten seconds, a crash or a nonzero exit all give nullopt. Output is trimmed
    // so a printed object id carries no newline and can be passed straight to the next command.
    if (!git.waitForFinished(10000) || git.exitStatus() != QProcess::NormalExit ||
        git.exitCode() != 0)
        return std::nullopt;
    return git.readAllStandardOutput().trimmed();
}

// The list is built once, on the first call, and returned by reference; the local argument lists
// only feed that first build. The signing keys also set log.showSignature so a plain "git log"
// checks the hand-made signed commits. Keys with an empty trigger need a terminal. "hooks" has no
// config text, because its canary goes into the repository's own hooks folder, while
// core.hooksPath points elsewhere through %2. The credential keys feed a fill request on standard
// input.
const std::vector<CanaryRepository::Key>& CanaryRepository::keys() {
    const QStringList log{QStringLiteral("log")};
    const QStringList diff{QStringLiteral("diff"), QStringLiteral("HEAD~1")};
    const QStringList hashObject{QStringLiteral("hash-object"), QStringLiteral("a.py")};
    const QStringList credential{QStringLiteral("credential"), QStringLiteral("fill")};
    const QByteArray request = "protocol=https\nhost=example.invalid\n\n";
    static const std::vector<Key> keys{
        {"gpg.program", "[log]\n\tshowSignature = true\n[gpg]\n\tprogram = %1\n", log},
        {"gpg.openpgp.program",
         "[log]\n\tshowSignature = true\n[gpg \"openpgp\"]\n\tprogram = %1\n", log},
        {"gpg.ssh.program",
         "[log]\n\tshowSignature = true\n[gpg \"ssh\"]\n\tprogram = %1\n"
         "\tallowedSignersFile = %1\n",
         log},
        {"gpg.x509.program", "[log]\n\tshowSignature = true\n[gpg \"x509\"]\n\tprogram = %1\n",
         log},
        {"core.fsmonitor", "[core]\n\tfsmonitor = %1\n", {QStringLiteral("status")}},
        {"core.pager", "[core]\n\tpager = %1\n", {}},
        {"pager.log", "[pager]\n\tlog = %1\n", {}},
        {"diff.external", "[diff]\n\texternal = %1\n", diff},
        {"diff.canary.command", "[diff \"canary\"]\n\tcommand = %1\n", diff},
        {"diff.canary.textconv",
         "[diff \"canary\"]\n\ttextconv = %1\n",
         {QStringLiteral("log"), QStringLiteral("-p"), QStringLiteral("-1")}},
        {"filter.canary.clean", "[filter \"canary\"]\n\tclean = %1\n", hashObject},
        {"filter.canary.smudge",
         "[filter \"canary\"]\n\tsmudge = %1\n",
         {QStringLiteral("cat-file"), QStringLiteral("--filters"), QStringLiteral("HEAD:a.py")}},
        {"filter.canary.process", "[filter \"canary\"]\n\tprocess = %1\n", hashObject},
        {"core.hooksPath",
         "[core]\n\thooksPath = %2\n",
         {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
          QStringLiteral("-m"), QStringLiteral("hook")}},
        {"hooks",
         QString(),
         {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
          QStringLiteral("-m"), QStringLiteral("hook")}},
        {"core.editor",
         "[core]\n\teditor = %1\n",
         {QStringLiteral("commit"), QStringLiteral("--allow-empty")}},
        {"sequence.editor", "[sequence]\n\teditor = %1\n", {}},
        {"core.sshCommand",
         "[core]\n\tsshCommand = %1\n",
         {QStringLiteral("ls-remote"), QStringLiteral("ssh://example.invalid/repository")}},
        {"credential.helper", "[credential]\n\thelper = %1\n", credential, request},
        {"core.askPass", "[core]\n\taskPass = %1\n", credential, request},
    };
    return keys;
}

// Changed files per commit, newest first, as history() leaves them: the signed commits touching
// c.py, b.py and a.py in reverse order of creation, the main commit on a.py, the side commit on
// lib/d.py, then the root commit with all four root files. The merge commit has no entry.
std::vector<QStringList> CanaryRepository::expectedHistory() {
    return {{"c.py"}, {"b.py"},     {"a.py"},
            {"a.py"}, {"lib/d.py"}, {".gitattributes", "a.py", "b.py", "c.py"}};
}

// m_gitDir starts as project/.git and build() may move it. The markers folder is made first, so
// fired() works even when building failed.
CanaryRepository::CanaryRepository(const QString& root, Layout layout)
    : m_root(root)
    , m_project(root + QStringLiteral("/project"))
    , m_gitDir(m_project + QStringLiteral("/.git"))
    , m_markers(root + QStringLiteral("/markers")) {
    QDir().mkpath(m_markers);
    m_built = build(layout);
}

namespace {

// The history, made once per test program and copied for each repository: a git command costs
// tens of milliseconds on a busy machine.
std::optional<QString> history() {
    // Static, so the folder and its history live until the program exits. The temporary folder
    // also serves as the home for the git calls that build the history.
    static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/vellaro-canary-XXXXXX"));
    // Runs the lambda once; a failure is remembered, and every later call returns nullopt without
    // retrying.
    static const bool built = [] {
        const QString home = made.path();
        const QString project = home + QStringLiteral("/project");
        const auto git = [&](const QStringList& arguments, qint64 date = 0,
                             const QByteArray& input = {}) {
            return runGit(home, project, arguments, date, input);
        };
        QDir().mkpath(project);
        // Each step runs only while ok holds, so the first failure skips the rest.
        bool ok = git({"init", "-q", "-b", "main"}).has_value();
        ok = ok && writeFile(project + "/.gitattributes", "*.py diff=canary filter=canary\n");
        for (const char* name : {"a.py", "b.py", "c.py"})
            ok = ok && writeFile(project + "/" + name, "x = 0\n");
        // Root commit: .gitattributes and the three .py files, dated kStart + 1.
        ok = ok && git({"add", "."}) && git({"commit", "-q", "-m", "start"}, kStart + 1);
        ok = ok && git({"checkout", "-q", "-b", "side"}) &&
             writeFile(project + "/lib/d.py", "y = 1\n") && git({"add", "lib/d.py"}) &&
             git({"commit", "-q", "-m", "side"}, kStart + 2);
        ok = ok && git({"checkout", "-q", "main"}) && writeFile(project + "/a.py", "x = 1\n") &&
             git({"commit", "-q", "-am", "main"}, kStart + 3);
        // Merges side into main at kStart + 4; main has a commit of its own, so this makes a real
        // merge commit.
        ok = ok && git({"merge", "-q", "--no-ff", "-m", "merge", "side"}, kStart + 4);
        // Each signature kind paired with the file its commit changes; this order makes c.py's
        // commit the newest.
        const std::pair<const char*, const char*> signatures[] = {
            {"PGP SIGNATURE", "a.py"}, {"SSH SIGNATURE", "b.py"}, {"SIGNED MESSAGE", "c.py"}};
        qint64 date = kStart + 5;
        // For each signed commit: stage the change, take the index's tree and the current HEAD as
        // parent, write the hand-built commit object, then move HEAD, and main with it, onto it.
        // Dates run kStart + 5, 6 and 7.
        for (const auto& [kind, file] : signatures) {
            // writeFile appends, so each file gains a line and is changed whatever it held.
            ok = ok && writeFile(project + "/" + file, "z = 2\n") && git({"add", file});
            const auto tree = ok ? git({"write-tree"}) : std::nullopt;
            const auto parent = tree ? git({"rev-parse", "HEAD"}) : std::nullopt;
            const auto id = parent ? git({"hash-object", "-t", "commit", "-w", "--stdin"}, 0,
                                         signedCommit(*tree, *parent, date++, kind))
                                   : std::nullopt;
            // ok is overwritten here, but it stays false after any earlier failure, because tree,
            // parent and id are then all empty.
            ok = id && git({"update-ref", "HEAD", QString::fromLatin1(*id)});
        }
        return ok;
    }();
    return built ? std::optional(made.path() + QStringLiteral("/project")) : std::nullopt;
}

} // namespace

// Copies the shared history with cp -a, which keeps modes and links. m_project must not exist yet,
// or cp places the copy inside it. Any failure leaves isBuilt() false.
bool CanaryRepository::build(Layout layout) {
    const std::optional<QString> made = history();
    if (!made)
        return false;
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), *made, m_project});
    if (!copy.waitForFinished(10000) || copy.exitCode() != 0)
        return false;
    if (layout == Layout::GitFolder)
        return true;
    // For the other layouts, the git folder moves to root/elsewhere.git, and project/.git then
    // becomes a symlink to it or a file naming it relative to the project.
    const QString outside = m_root + QStringLiteral("/elsewhere.git");
    if (!QDir().rename(m_gitDir, outside))
        return false;
    const bool ok = layout == Layout::SymlinkedGitFolder
                        ? QFile::link(outside, m_gitDir)
                        : writeFile(m_gitDir, "gitdir: ../elsewhere.git\n");
    // From here on, config, hooks and includeIf point at the real folder, not at the link or the
    // file.
    m_gitDir = outside;
    return ok;
}

// The old script is removed first because writeFile appends. The script creates or empties
// markers/<name>, so a run leaves an empty file named after the key, and running it twice still
// leaves one marker.
QString CanaryRepository::canary(const QString& name) const {
    const QString path = m_root + QStringLiteral("/canaries/") + name;
    QFile::remove(path);
    writeFile(path, "#!/bin/sh\n: > '" + (m_markers + "/" + name).toUtf8() + "'\n", true);
    return path;
}

// Collects every key's settings into one block and writes it once, at the end.
void CanaryRepository::arm(const std::vector<Key>& keys, Placement placement) const {
    QByteArray settings;
    for (const Key& key : keys) {
        const QString program = canary(key.name);
        // The key named "hooks" uses the repository's own hooks folder. Any other key gets a
        // folder of its own under root, which is filled only when its config uses %2.
        const bool inRepository = key.name == QLatin1String("hooks");
        const QString hooks = inRepository ? m_gitDir + QStringLiteral("/hooks")
                                           : m_root + QStringLiteral("/hooks-") + key.name;
        if (inRepository || key.config.contains(QLatin1String("%2"))) {
            // Each hook script replaces any older one and execs the canary with git's arguments,
            // so whichever hook git runs leaves the key's marker.
            for (const char* hook : kHooks) {
                QFile::remove(hooks + "/" + hook);
                writeFile(hooks + "/" + hook, "#!/bin/sh\nexec '" + program.toUtf8() + "' \"$@\"\n",
                          true);
            }
        }
        // Both placeholders are filled, and a config without them is used as is. Example:
        // core.pager with the canary root/canaries/core.pager gives "[core]\n\tpager =
        // <root>/canaries/core.pager".
        settings += QString(key.config)
                        .replace(QLatin1String("%1"), program)
                        .replace(QLatin1String("%2"), hooks)
                        .toUtf8();
    }
    const QString config = m_gitDir + QStringLiteral("/config");
    // Config appends the settings to the repository's config. The other placements write them to
    // project/settings.gitconfig and append an include line to the config instead.
    if (placement == Placement::Config) {
        writeFile(config, settings);
        return;
    }
    const QString included = m_project + QStringLiteral("/settings.gitconfig");
    writeFile(included, settings);
    // includeIf matches on the git folder's canonical path, with any symlinks resolved.
    writeFile(config,
              placement == Placement::IncludePath
                  ? "[include]\n\tpath = " + included.toUtf8() + "\n"
                  : "[includeIf \"gitdir:" + QFileInfo(m_gitDir).canonicalFilePath().toUtf8() +
                        "\"]\n\tpath = " + included.toUtf8() + "\n");
}

// Runs with root as home and no fixed date. The result is ignored, because the outcome is read
// through fired().
void CanaryRepository::trigger(const Key& key) const {
    runGit(m_root, m_project, key.trigger, 0, key.input);
}

// Sorted by name; a marker exists only for a key whose canary ran.
QStringList CanaryRepository::fired() const {
    return QDir(m_markers).entryList(QDir::Files, QDir::Name);
}

} // namespace testing_support
