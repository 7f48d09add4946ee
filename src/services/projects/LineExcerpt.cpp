/*
 * Weights each line by the distinct request terms among its identifiers, then slides a window over
 * the lines to find the heaviest run that fits both the room left after the header and kMaxLines.
 * When that run holds any weight it is trimmed to its first and last matching lines and grown
 * outward one line per side at a time. header gives the first line, used both to reserve room and
 * to label the result.
 */
#include "services/projects/LineExcerpt.h"

#include "services/projects/IdentifierTokenizer.h"

#include <QHash>
#include <QSet>

#include <vector>

QString LineExcerpt::header(int firstLine, int lastLine, int totalLines) {
    return QStringLiteral("[Excerpt: lines %1-%2 of %3]\n")
        .arg(firstLine)
        .arg(lastLine)
        .arg(totalLines);
}

QString LineExcerpt::best(const QString& text, const QStringList& terms,
                          const std::vector<double>& termWeights, qsizetype maxChars) {
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    const int total = int(lines.size());
    QHash<QString, double> weightOf;
    for (qsizetype t = 0; t < terms.size(); ++t)
        weightOf.insert(terms[t], t < qsizetype(termWeights.size()) ? termWeights[size_t(t)] : 1.0);

    // Weight of a line: its distinct request terms, each by its weight.
    std::vector<double> weight(size_t(total), 0);
    for (int i = 0; i < total; ++i) {
        QSet<QString> seen;
        IdentifierTokenizer::forEachTerm(lines[i], [&](QStringView term) {
            const QString t = term.toString();
            if (weightOf.contains(t) && !seen.contains(t)) {
                seen.insert(t);
                weight[size_t(i)] += weightOf.value(t);
            }
        });
    }
    // The header is sized with all three numbers at total, the widest they can be, e.g. three
    // digits each for a 120-line text.
    const qsizetype headerRoom = header(total, total, total).size();
    const qsizetype room = maxChars - headerRoom;
    if (room <= 0)
        return {};
    // Two pointers over the lines: the window [from, to) with the largest weight that fits.
    int bestFrom = 0, bestTo = 0;
    double bestWeight = -1;
    int from = 0;
    qsizetype chars = 0;
    double sum = 0;
    for (int to = 0; to < total; ++to) {
        // The +1 counts each line's newline; the last line of the output gets none, so the count
        // runs one over.
        chars += lines[to].size() + 1;
        sum += weight[size_t(to)];
        while (from <= to && (chars > room || to - from + 1 > kMaxLines)) {
            chars -= lines[from].size() + 1;
            sum -= weight[size_t(from)];
            ++from;
        }
        if (from <= to && (sum > bestWeight || (sum == bestWeight && from == bestFrom))) {
            bestWeight = sum;
            bestFrom = from;
            bestTo = to + 1;
        }
    }
    // Reached only when no single line fits in the room.
    if (bestTo <= bestFrom)
        return {};
    if (bestWeight > 0) {
        // Centre the window on its matching lines: trim to them, then grow both ways.
        while (weight[size_t(bestFrom)] <= 0)
            ++bestFrom;
        while (weight[size_t(bestTo - 1)] <= 0)
            --bestTo;
        qsizetype used = 0;
        for (int i = bestFrom; i < bestTo; ++i)
            used += lines[i].size() + 1;
        bool grew = true;
        // Each round adds a line before, then one after, keeping the matching lines near the
        // middle until both sides meet the text's ends, the room or kMaxLines.
        while (grew && bestTo - bestFrom < kMaxLines) {
            grew = false;
            if (bestFrom > 0 && used + lines[bestFrom - 1].size() + 1 <= room) {
                used += lines[--bestFrom].size() + 1;
                grew = true;
            }
            if (bestTo < total && bestTo - bestFrom < kMaxLines &&
                used + lines[bestTo].size() + 1 <= room) {
                used += lines[bestTo++].size() + 1;
                grew = true;
            }
        }
    }
    QString out = header(bestFrom + 1, bestTo, total);
    for (int i = bestFrom; i < bestTo; ++i) {
        out += lines[i];
        if (i + 1 < bestTo)
            out += QLatin1Char('\n');
    }
    return out;
}
