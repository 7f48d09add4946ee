#pragma once

#include "models/UserProfile.h"
#include "models/VellaroResponse.h"
#include "models/VerificationResult.h"
#include "services/analysis/AzureOpenAIClient.h"
#include "services/analysis/GeminiService.h"
#include "services/analysis/VerificationStatus.h"

// Has the second model check a draft against the project files; every failure is no verdict.
class VerificationService {
public:
    explicit VerificationService(AzureOpenAIClient& client)
        : m_client(client) {}

    bool isConfigured() const { return m_client.isConfigured(); }

    QCoro::Task<std::optional<VerificationResult>>
    verify(VellaroResponse draft, QString projectFiles, UserProfile profile);

    struct Outcome {
        VerificationStatus status;
        VellaroResponse draft;
    };
    // The whole step: skipped without a client; verified; corrected by Gemini when the verdict
    // names a fix and Gemini returns a draft; unavailable otherwise (the draft stays).
    QCoro::Task<Outcome> verifyAndCorrect(GeminiService& gemini, VellaroResponse draft,
                                          QString projectFiles, UserProfile profile,
                                          QString fullPrompt);

    static QString checkingPrompt(const VellaroResponse& draft, const QString& projectFiles,
                                  const UserProfile& profile);

private:
    AzureOpenAIClient& m_client;
};
