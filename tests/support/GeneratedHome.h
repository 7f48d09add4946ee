#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A home directory of the test's own, filled with what editors and coding agents leave on a
// developer's machine: workspace storage, session logs, process and suggestion files and
// project folders. Removed with the object.
class GeneratedHome {
public:
    GeneratedHome();

    QString path() const { return m_dir.path(); }
    QString at(const QString& relative) const;

    // Creates the directory (and its parents); returns its absolute path.
    QString dir(const QString& relative) const;
    // Writes a file, creating its parent directories; returns its absolute path.
    QString write(const QString& relative, const QByteArray& content) const;
    // A folder holding the given entries (names ending in "/" become directories, the others
    // small files); returns its absolute path.
    QString project(const QString& relative,
                    const QStringList& entries = {QStringLiteral("README.md")}) const;

    // Editor storage: <storage>/<entry>/workspace.json with the given text.
    QString workspace(const QString& storage, const QString& entry, const QByteArray& json) const;
    // The same with {"folder": <file URI of path>}.
    QString workspaceFor(const QString& storage, const QString& entry, const QString& path) const;
    // A Claude Code session log of the given lines under .claude/projects/<folder>/<file>.
    QString claudeSession(const QString& folder, const QString& file,
                          const QList<QByteArray>& lines) const;
    // Codex's process list with one process per working directory.
    QString codexProcesses(const QStringList& cwds) const;
    // One Codex suggestion file naming a project root.
    QString codexSuggestion(const QString& entry, const QString& projectRoot) const;

    static QString fileUri(const QString& path);
    static QByteArray cwdLine(const QString& cwd);
    // A user record carrying a tool's output of about `bytes` bytes, as coding agents log it.
    static QByteArray toolOutputLine(const QString& cwd, qint64 bytes);

    static const QString kCursorMac;
    static const QString kCursorLinux;
    static const QString kCodeMac;
    static const QString kCodeLinux;
    static const QString kCodium;
    static const QString kCodeOss;

    // A busy developer's home: `editors` Linux editor storages with `workspaces` entries each,
    // `sessions` Claude Code logs, `suggestions` Codex suggestion files and `folders` folders
    // under the scan roots; the recorded paths point at projects that exist.
    struct Shape {
        int editors = 2;
        int workspaces = 200;
        int sessions = 90;
        int suggestions = 60;
        int folders = 5000;
    };
    void fillRealistic(const Shape& shape) const;

    // What a hostile (or unlucky) home holds: session logs of deeply nested JSON
    // (`[[[[…]]]]`), logs of realistic multi-megabyte tool-output lines, and records in every
    // kind of storage that name the system's roots and the home itself. Each hostile log also
    // records a real project in a short line among the long ones. Returns those projects, in
    // the order of their logs' names.
    struct HostileShape {
        int nestedLogs = 2;
        int nestedLines = 2; // nested lines around the short one
        qint64 nestedLineBytes = 3'900'000;
        int toolLogs = 2;
        int toolLines = 4; // tool-output lines after the short ones
        qint64 toolLineBytes = 3'900'000;
    };
    QStringList fillHostile(const HostileShape& shape) const;
    // The paths the hostile records name that are never projects: the system's roots, some of
    // their subfolders, and the home itself in a few spellings.
    QStringList offLimitsPaths() const;

private:
    QTemporaryDir m_dir;
};
