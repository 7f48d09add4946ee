#pragma once

#include <QString>
#include <QStringList>

// What the local classifiers make of a snapshot; held in memory only.
struct ProjectIntelligence {
    QString summary;
    QString packageManager = QStringLiteral("Unknown");
    QStringList toolchain;
    QStringList sourceRoots;
    QStringList entrypoints;
    QStringList importantFiles;
    QStringList recommendedChecks;
    QStringList riskFlags;

    // The block the model request embeds.
    QString toPromptBlock() const;
};
