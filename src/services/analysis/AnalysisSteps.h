#pragma once

#include "models/AnalysisPreferences.h"
#include "services/analysis/AnalysisOutcome.h"
#include "services/analysis/AnalysisProject.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// What the caller of an analysis shows while it runs, and the project it reads: the overlay's
// state shows each step; the command line shows none.
class AnalysisSteps {
public:
    virtual ~AnalysisSteps() = default;

    // The analysis shows its progress from here: the labels of its steps and the first text.
    virtual void started(const QStringList& labels, const QString& text,
                         const AnalysisOutcome& sofar) = 0;
    // Step `step` of the labels is under way; `text` says what it does.
    virtual void progressed(int step, const std::optional<QString>& text,
                            const AnalysisOutcome& sofar) = 0;
    // The selected project, read for this request: `query` ranks its files (empty: no
    // ranking), `effort` decides how deeply.
    virtual QCoro::Task<AnalysisProject> readProject(QString query, ModelEffort effort) = 0;
};
