#pragma once

#include "models/AnalysisPreferences.h"
#include "models/ProjectAuditReport.h"
#include "models/ProjectContext.h"
#include "models/ProjectIntelligence.h"
#include "models/PromptHistoryEntry.h"
#include "models/UserProfile.h"
#include "services/analysis/KnowledgeBaseService.h"

#include <QList>
#include <QString>

#include <optional>

// The one long user message of a request: who asks, about which project, what local checks
// found, the curated knowledge, the recent history, then the files and the rough request.
class VellaroRequestBuilder {
public:
    VellaroRequestBuilder(const KnowledgeBaseService& knowledge, UserProfile profile,
                          ProjectContext projectContext, QList<PromptHistoryEntry> recentHistory,
                          std::optional<ProjectAuditReport> auditReport,
                          std::optional<ProjectIntelligence> projectIntelligence,
                          AnalysisPreferences preferences, bool frustrated);

    // `projectFiles`: the snapshot's combined text (empty without one); `userPrompt`: trimmed.
    QString buildFullPrompt(const QString& projectFiles, const QString& userPrompt) const;
    QString buildContextBlock() const;

    static QString knowledgeKeyFor(const QString& detectedStack);
    // The first 80 UTF-16 units and "..." when longer.
    static QString preview(const QString& text);

private:
    QString toolLine() const;
    QString historyLines() const;

    const KnowledgeBaseService& m_knowledge;
    UserProfile m_profile;
    ProjectContext m_projectContext;
    QList<PromptHistoryEntry> m_recentHistory;
    std::optional<ProjectAuditReport> m_auditReport;
    std::optional<ProjectIntelligence> m_projectIntelligence;
    AnalysisPreferences m_preferences;
    bool m_frustrated;
};
