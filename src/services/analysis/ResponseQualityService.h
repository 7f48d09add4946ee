#pragma once

#include "models/AnalysisPreferences.h"
#include "models/ProjectIntelligence.h"
#include "models/ResponseQualityReport.h"
#include "models/VellaroResponse.h"

#include <QStringList>

#include <optional>

// Local, deterministic checks of a draft's shape: length, real file references, an action,
// and mentions of the audits and checks the request asked for.
class ResponseQualityService {
public:
    static constexpr int kMaxWords = 150;

    static ResponseQualityReport evaluate(const std::optional<ProjectIntelligence>& intelligence,
                                          const QStringList& knownFiles,
                                          const AnalysisPreferences& preferences,
                                          const VellaroResponse& draft);

    // Comparison form of a path: "/" separators, no leading "./", lower case.
    static QString normalizePath(const QString& path);
};
