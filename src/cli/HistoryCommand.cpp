/*
 * Implements `history` over the analyses the session's app state holds. --json and --export share
 * one JSON array built from each entry's toMap(). An export writes that array with
 * historyExport::write and then prints the array (with --json) or a one-line count. Plain output
 * gives each entry a timestamp line with the clipped rough prompt and an indented, clipped
 * improved prompt.
 */
#include "cli/SessionCommands.h"

#include "app/AppState.h"
#include "cli/CliSession.h"
#include "core/TerminalText.h"
#include "services/stores/HistoryExport.h"

namespace {

// Collapses whitespace so the text fits one line, then cuts longer text to width-1 characters plus
// an ellipsis. For example, width 60 and 75 characters give 59 characters and "…". Text of exactly
// the width stays whole.
QString clipped(const QString& text, int width) {
    QString line = text.simplified();
    return terminalText::safe(line.size() > width ? line.left(width - 1) + QStringLiteral("…")
                                                  : line);
}

int runHistory(CliContext& c) {
    const auto session = CliSession::open(c);
    if (!session)
        return 1;
    const QList<PromptHistoryEntry> entries = session->state().allHistory();
    const std::optional<QString> exportPath = c.value(QStringLiteral("--export"));
    // --export alone also takes this branch, because the JSON list is what gets written.
    if (c.flag(QStringLiteral("--json")) || exportPath) {
        Json list = Json::array();
        for (const auto& e : entries)
            list.push_back(e.toMap());
        if (!exportPath) {
            c.printJson(list);
            return 0;
        }
        // The same text as --json, written where asked; prompts stay private to the owner.
        if (const auto written = historyExport::write(*exportPath, entries); !written)
            return c.fail(written.error());
        if (c.flag(QStringLiteral("--json")))
            c.printJson(list);
        else
            c.out << "Exported " << entries.size()
                  << (entries.size() == 1 ? " analysis" : " analyses") << " to "
                  << terminalText::safe(*exportPath) << "\n";
        return 0;
    }
    // With no entries only this line prints, since the loop below has nothing to visit.
    if (entries.isEmpty())
        c.out << "No analyses yet.\n";
    for (const auto& e : entries)
        c.out << e.timestamp.toIsoString().left(16).replace(QLatin1Char('T'), QLatin1Char(' '))
              << "  " << clipped(e.roughPrompt, 60) << "\n    " << clipped(e.improvedPrompt, 100)
              << "\n";
    return 0;
}

} // namespace

CliCommand historyCommand() {
    CliCommand history{QStringLiteral("history"),
                       {},
                       QStringLiteral("the saved analyses, newest first"),
                       {{QStringLiteral("--export"),
                         QStringLiteral("FILE"),
                         QStringLiteral("write the --json text to FILE (readable by you only)"),
                         {}},
                        userOption(),
                        jsonOption()}};
    history.details =
        QStringLiteral("--json prints every entry in its stored form, newest first.\n");
    history.run = runHistory;
    return history;
}
