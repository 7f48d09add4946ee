#pragma once

#include "models/VellaroResponse.h"
#include "reliability/ReliableApiCaller.h"
#include "services/analysis/AnalyzeResult.h"
#include "services/analysis/PromptModel.h"

#include <QString>

#include <exception>

// Drafts through the generation model: parsing, one more try on an unreadable answer, the
// failure types, and the correction and regeneration follow-ups. Never raises.
class GeminiService {
public:
    GeminiService(PromptModel& model, ReliableApiCaller caller);

    QString modelLabel() const { return m_model.modelLabel(); }
    bool writesLocally() const { return m_model.writesLocally(); }
    // Whether a picture given here reaches the model (not in mock mode, not without a key).
    bool sendsPictures() const { return m_model.sendsPictures() && m_model.hasApiKey(); }

    // Every request of one analysis carries the same screen picture, when there is one.
    QCoro::Task<AnalyzeResult> analyze(QString fullPrompt,
                                       std::optional<ScreenPicture> picture = std::nullopt);
    QCoro::Task<AnalyzeResult> correctDraft(QString problem, VellaroResponse draft,
                                            QString fullPrompt,
                                            std::optional<ScreenPicture> picture = std::nullopt);
    QCoro::Task<AnalyzeResult>
    regenerateStaleDraft(QString fullPrompt, QString userPrompt, VellaroResponse staleDraft,
                         std::optional<ScreenPicture> picture = std::nullopt);

    // The request texts of the two follow-ups.
    static QString correctionPrompt(const QString& problem, const VellaroResponse& draft,
                                    const QString& fullPrompt);
    static QString regenerationPrompt(const QString& fullPrompt, const QString& userPrompt,
                                      const VellaroResponse& staleDraft);

    // Tries of one request when the service answers that it is overloaded or failed (500,
    // 502, 503, 529); every try and pause keeps to the time one request may take.
    static constexpr int kServerTries = 4;

private:
    QCoro::Task<std::optional<VellaroResponse>> attempt(QString prompt,
                                                        std::optional<ScreenPicture> picture);
    QCoro::Task<AnalyzeResult> followUp(QString prompt, std::optional<ScreenPicture> picture);
    // The failure type of what a request raised, logged.
    static FailureType failureOf(const std::exception_ptr& error, const char* what);

    PromptModel& m_model;
    ReliableApiCaller m_caller;
};
