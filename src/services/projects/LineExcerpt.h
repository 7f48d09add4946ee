#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The best-matching region of a long text, in whole lines, headed by a line that names it as an
// excerpt and gives its line range.
class LineExcerpt {
public:
    static constexpr int kMaxLines = 400;

    // The window of whole lines, at most maxChars long with its header, holding the most weight of
    // the request's terms (each term weighted by `termWeights`, same order as `terms`); the start
    // of the text when nothing matches. Empty when not even one line fits.
    static QString best(const QString& text, const QStringList& terms,
                        const std::vector<double>& termWeights, qsizetype maxChars);
    static QString header(int firstLine, int lastLine, int totalLines);
};
