#pragma once

#include "models/AnalysisTrace.h"
#include "models/ProjectAuditReport.h"
#include "models/PromptHistoryEntry.h"
#include "models/ResponseQualityReport.h"
#include "models/VellaroResponse.h"
#include "services/analysis/VerificationStatus.h"

#include <QSize>
#include <QString>

#include <optional>

// What an analysis has produced so far, and in the end: the draft and its checks, or the
// reason it stopped.
struct AnalysisOutcome {
    // The sentence to show when the analysis stopped on a failure.
    std::optional<QString> error;
    // The analysis stopped because there is no profile yet; onboarding asks for one.
    bool needsProfile = false;
    // A dry run's full request text, exactly as it would be sent.
    std::optional<QString> fullRequest;

    std::optional<VellaroResponse> response;
    std::optional<ResponseQualityReport> quality;
    std::optional<ProjectAuditReport> audit;
    std::optional<AnalysisTrace> trace;
    VerificationStatus verification = VerificationStatus::skipped;
    // The saved history entry.
    std::optional<PromptHistoryEntry> entry;
    // The size of the picture of the screen that goes with the request.
    std::optional<QSize> pictureAttached;
    // Secrets redacted from the files read and the request.
    std::optional<int> redactedCount;

    bool finished() const { return entry.has_value(); }
};
