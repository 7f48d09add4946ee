/*
 * Stands in for a remote model by building a fixed-pattern JSON draft from the prompt text itself,
 * with no network call. draftFor cuts the user request, the first listed file and up to three
 * local audit findings out of marked sections of the prompt. It therefore depends on the exact
 * marker strings, tabs included. generate ignores the picture, and healthCheck always reports
 * true.
 */
#include "services/analysis/MockPromptModel.h"

#include "core/Json.h"

#include <QRegularExpression>

namespace {

// The text between a marker and the next of the given ends (or the end of the text).
QString section(const QString& text, const QString& marker, const QStringList& ends) {
    // The last occurrence of the marker is used, so an earlier copy of the same marker text does
    // not start the section.
    const qsizetype start = text.lastIndexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    qsizetype to = text.size();
    // The nearest end found after the marker wins; ends that never appear leave the section
    // running to the end of the text.
    for (const QString& end : ends) {
        const qsizetype at = text.indexOf(end, from);
        if (at >= 0)
            to = std::min(to, at);
    }
    return text.mid(from, to - from);
}

// The files section lists the snapshot's files most relevant first ("--- name ---").
QString firstFile(const QString& prompt) {
    // MultilineOption lets ^ and $ match at each line, and only the first header in the files
    // section is captured.
    static const QRegularExpression header(QStringLiteral("^--- (.+) ---$"),
                                           QRegularExpression::MultilineOption);
    const QString files =
        section(prompt, QStringLiteral("PROJECT FILES:\n"), {QStringLiteral("\n\n\tUSER PROMPT:")});
    const QRegularExpressionMatch m = header.match(files);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList auditFindings(const QString& prompt) {
    const QString block =
        section(prompt, QStringLiteral("LOCAL AUDIT:\n"), {QStringLiteral("\n\n")});
    QStringList issues;
    for (const QString& line : block.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("- [")))
            continue;
        // "- [high/security] @src/db.ts: Title — detail" → "src/db.ts: Title — detail"
        QString issue = line.mid(line.indexOf(QLatin1Char(']')) + 2);
        if (issue.startsWith(QLatin1Char('@')))
            issue.remove(0, 1);
        issues << issue;
        // At most three findings are kept, the same limit the system instruction sets for issues.
        if (issues.size() == 3)
            break;
    }
    return issues;
}

QString restated(QString request) {
    request = request.simplified();
    if (request.isEmpty())
        return QStringLiteral("make the requested change");
    // Only the first character is lowered so the request reads on after "In @file, ". For example
    // "Fix the header!!" becomes "fix the header".
    request[0] = request.at(0).toLower();
    while (request.endsWith(QLatin1Char('.')) || request.endsWith(QLatin1Char('!')) ||
           request.endsWith(QLatin1Char('?')))
        request.chop(1);
    return request;
}

} // namespace

QString MockPromptModel::draftFor(const QString& prompt) {
    // The request runs from the tab-indented USER PROMPT marker up to the bug_audit line; with no
    // marker, restated falls back to a generic phrase.
    const QString request =
        section(prompt, QStringLiteral("\tUSER PROMPT:\n\t"), {QStringLiteral("\n\n\tbug_audit:")});
    const QString file = firstFile(prompt);
    // When no file header is found, the draft opens with "In this project, " instead of an @file
    // reference.
    QString improved = file.isEmpty() ? QStringLiteral("In this project, ")
                                      : QStringLiteral("In @") + file + QStringLiteral(", ");
    improved +=
        restated(request) +
        QStringLiteral(". Keep the change minimal and focused on the files involved, follow "
                       "the project's existing patterns and naming, do not change unrelated "
                       "behaviour, and explain briefly what you changed and why.");
    Json answer = Json::object();
    // Only improved_prompt and issues are written; no clarifying_question key appears in the mock
    // answer.
    answer["improved_prompt"] = json::toStd(improved);
    answer["issues"] = json::fromStringList(auditFindings(prompt));
    return json::dump(answer);
}

QCoro::Task<std::optional<QString>> MockPromptModel::generate(QString prompt,
                                                              std::optional<ScreenPicture>) {
    co_return draftFor(prompt);
}

QCoro::Task<bool> MockPromptModel::healthCheck() {
    co_return true;
}
