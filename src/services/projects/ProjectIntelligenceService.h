#pragma once

#include "models/LoadedProject.h"
#include "models/ProjectIntelligence.h"

#include <QString>
#include <QStringList>

// Describes a snapshot in words for the user and the model: toolchain, roots, entry points,
// checks worth running and risks.
class ProjectIntelligenceService {
public:
    static ProjectIntelligence analyze(const LoadedProject& snapshot, const QString& projectPath);

    static bool isEntrypoint(const QString& name);
    static bool isImportantFile(const QString& name);
    static bool isSourceRoot(const QString& root);

private:
    static QStringList toolchainOf(const QStringList& names, const QString& text);
    static QString packageManager(const QStringList& names);
    static QStringList recommendedChecks(const QStringList& toolchain, const QStringList& names);
    static QStringList riskFlags(const LoadedProject& snapshot, const QStringList& toolchain,
                                 const QStringList& names);
    static QString summary(const QString& projectPath, const QStringList& toolchain,
                           const QStringList& sourceRoots);
};
