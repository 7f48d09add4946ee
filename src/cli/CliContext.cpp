/*
 * Implements CliContext's shared helpers: failure messages with their exit codes, JSON and exact
 * output, folder checks and reading a secret from standard input. Text that was typed or found
 * passes through terminalText before it reaches a stream, so control characters in it are shown
 * rather than acted on.
 */
#include "cli/CliCommand.h"

#include "core/TerminalText.h"
#include "platform/TerminalEcho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

int CliContext::fail(const QString& sentence) const {
    // A sentence may quote what was typed or found (a path, a value): shown, never obeyed.
    err << "vellaro-cli: " << terminalText::safeLines(sentence) << "\n";
    return 1;
}

int CliContext::usageError(const QString& sentence) const {
    // The message is the one fail prints; only the returned exit code differs.
    fail(sentence);
    return 2;
}

void CliContext::printJson(const Json& value) const {
    out << terminalText::safeJson(
               QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace)))
        << "\n";
}

QString CliContext::exact(const QString& text) const {
    return outIsTerminal ? terminalText::safeLines(text) : text;
}

std::optional<QString> CliContext::folder(const QString& argument) const {
    // A relative argument resolves against the current directory, and cleanPath removes "." and
    // ".." segments before the folder test.
    const QString path = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    if (!QFileInfo(path).isDir()) {
        fail(QStringLiteral("%1 is not a folder.").arg(terminalText::safe(argument)));
        return std::nullopt;
    }
    return path;
}

std::optional<QByteArray> CliContext::readSecret(const QString& prompt, qint64 maxBytes,
                                                 bool oneLine) const {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    const bool terminal = TerminalEcho::isTerminal(STDIN_FILENO);
    if (terminal) {
        err << prompt;
        err.flush();
    }
    QByteArray bytes;
    {
        // The echo is hidden only for the read inside this scope, so the line break printed
        // afterwards is shown.
        const TerminalEcho hidden(STDIN_FILENO);
        // Room for the longest value and its line break ("\r\n").
        bytes = oneLine || terminal ? in.readLine(maxBytes + 3) : in.read(maxBytes + 1);
    }
    if (terminal) {
        err << "\n"; // the line break typed was not shown
        err.flush();
    }
    return bytes;
}
