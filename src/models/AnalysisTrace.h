#pragma once

#include "core/Json.h"
#include "core/LocalDateTime.h"
#include "models/AnalysisPreferences.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What one analysis read and checked, saved with its history entry.
struct AnalysisTrace {
    QString projectName;
    QString projectPathHash;
    QString modelLabel = QStringLiteral("Unknown model");
    int filesRead = 0;
    QStringList filesSample;
    int redactedSecrets = 0;
    int historyEntriesUsed = 0;
    AnalysisPreferences preferences;
    QStringList recommendedChecks;
    bool freshnessRegenerated = false;
    QString qualityStatus = QStringLiteral("unknown");
    QString verificationStatus = QStringLiteral("unknown");
    LocalDateTime generatedAt;
    // The files were chosen from the whole project (effort Deep), not by the quick snapshot.
    bool deepRead = false;
    // Whether a picture of the screen went with the request, and its pixel size; never the
    // picture itself.
    bool screenshotSent = false;
    QSize screenshotSize;

    static constexpr int kSampleSize = 6;

    bool wasVerified() const;
    // "✓ Grounded in 3 files   ·   ✓ Verified   ·   ✓ Secrets checked"; after a deep read
    // "✓ Grounded in 3 files (Deep read)   ·   …"
    QString groundedSummary() const;
    // "Read 3 files from shop"; after a deep read "Read 3 files from shop, chosen from the whole
    // project"
    QString readLine() const;

    Json toMap() const;
    static AnalysisTrace fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());

    bool operator==(const AnalysisTrace&) const = default;
};
