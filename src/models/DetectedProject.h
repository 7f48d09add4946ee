#pragma once

#include <QList>
#include <QString>

// A project found on this machine without asking: where it is, what recorded it, and its stack
// label. The path is kept exactly as found (no normalising, no link resolution).
class DetectedProject {
public:
    DetectedProject(QString path, QString source, QString stack = QStringLiteral("Unknown"))
        : m_path(std::move(path))
        , m_source(std::move(source))
        , m_stack(std::move(stack)) {}

    const QString& path() const { return m_path; }
    // "Cursor", "VS Code", "Codex", "Claude Code", or "Manual" for a folder picked by hand.
    const QString& source() const { return m_source; }
    const QString& stack() const { return m_stack; }
    // The path without one trailing "/", cut after its last "/".
    QString name() const;

    DetectedProject withStack(QString stack) const { return {m_path, m_source, std::move(stack)}; }

    bool operator==(const DetectedProject&) const = default;

private:
    QString m_path;
    QString m_source;
    QString m_stack;
};
