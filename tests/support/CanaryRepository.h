#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace testing_support {

// Runs the real git in `dir` under a configuration of the test's own: HOME inside `home`, no
// system file, no prompt, a fixed author, and `date` (seconds since the epoch) on a commit made.
// What it printed, when it succeeded.
std::optional<QByteArray> runGit(const QString& home, const QString& dir,
                                 const QStringList& arguments, qint64 date = 0,
                                 const QByteArray& input = {});

// A project whose repository, made with the real git, can be armed with canaries: for each key
// under which git can run a program, a script that only leaves a marker named after the key.
//
// The history, newest first (expectedHistory()): three commits with a signature header (OpenPGP,
// SSH, X.509), each changing one file; a merge, left out; a commit on each side of it; the root
// commit. Its .gitattributes gives the .py files a diff driver and a filter, both named "canary".
class CanaryRepository {
public:
    // Where the repository lies: project/.git; project/.git a symlink to a folder outside the
    // project; project/.git a "gitdir:" file naming that folder.
    enum class Layout { GitFolder, SymlinkedGitFolder, GitDirFile };
    // Where the keys are set: the repository's config; a file inside the project the config
    // includes through include.path; the same through includeIf "gitdir:".
    enum class Placement { Config, IncludePath, IncludeIf };

    struct Key {
        QString name;
        // Configuration text; %1 is the canary's path, %2 a folder of hooks that run it.
        QString config;
        // A git command that runs the canary when the key is set (empty where it needs a
        // terminal), and what it reads on its standard input.
        QStringList trigger;
        QByteArray input;
    };
    // Every key under which git can run something a repository names.
    static const std::vector<Key>& keys();
    static std::vector<QStringList> expectedHistory();

    CanaryRepository(const QString& root, Layout layout = Layout::GitFolder);

    bool isBuilt() const { return m_built; }
    QString projectPath() const { return m_project; }
    // Writes the keys' settings where `placement` says, with their canaries and hooks.
    void arm(const std::vector<Key>& keys, Placement placement = Placement::Config) const;
    // Runs the key's trigger in the project with the real git.
    void trigger(const Key& key) const;
    // The names of the keys whose canaries ran.
    QStringList fired() const;

private:
    bool build(Layout layout);
    QString canary(const QString& name) const;

    QString m_root, m_project, m_gitDir, m_markers;
    bool m_built = false;
};

} // namespace testing_support
