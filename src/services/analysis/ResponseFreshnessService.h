#pragma once

#include "models/PromptHistoryEntry.h"
#include "models/VellaroResponse.h"

#include <QList>
#include <QSet>
#include <QString>

// Spots a draft that merely repeats an earlier answer of the project although the request
// is clearly a different one.
class ResponseFreshnessService {
public:
    static constexpr qsizetype kMinLength = 24;
    static constexpr double kSameAnswer = 0.92;
    static constexpr double kSameRequest = 0.82;

    static bool looksStale(const QList<PromptHistoryEntry>& history, const VellaroResponse& draft,
                           const QString& userPrompt);

    static QString normalize(const QString& text);
    static double similarity(const QString& a, const QString& b);
    static QSet<QString> tokens(const QString& text);
};
