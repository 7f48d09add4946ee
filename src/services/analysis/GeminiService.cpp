#include "services/analysis/GeminiService.h"

#include "core/Log.h"
#include "security/ResponseValidator.h"
#include "services/analysis/GeminiError.h"

#include <QRegularExpression>

GeminiService::GeminiService(PromptModel& model, ReliableApiCaller caller)
    : m_model(model)
    , m_caller(std::move(caller)) {}

FailureType GeminiService::failureForServerMessage(const QString& message) {
    const QString lower = message.toLower();
    for (const char* needle : {"resource_exhausted", "quota"})
        if (lower.contains(QLatin1String(needle)))
            return FailureType::rateLimited;
    // "rate" only as a word: "GenerateContent" in a model-not-found message is no quota problem.
    static const QRegularExpression rateWord(QStringLiteral("\\brate\\b"));
    if (rateWord.match(lower).hasMatch())
        return FailureType::rateLimited;
    for (const char* needle : {"credit", "billing"})
        if (lower.contains(QLatin1String(needle)))
            return FailureType::rateLimited;
    return FailureType::networkTimeout;
}

QCoro::Task<std::optional<VellaroResponse>>
GeminiService::attempt(QString prompt, std::optional<ScreenPicture> picture) {
    PromptModel* model = &m_model;
    std::function<QCoro::Task<std::optional<QString>>()> operation = [model, prompt, picture] {
        return model->generate(prompt, picture);
    };
    const auto text =
        co_await m_caller.callWithRetry<std::optional<QString>>(std::move(operation), 1);
    if (!text)
        co_return std::nullopt;
    co_return ResponseValidator::validateAndParse(*text);
}

QCoro::Task<AnalyzeResult> GeminiService::analyze(QString fullPrompt,
                                                  std::optional<ScreenPicture> picture) {
    if (!m_model.hasApiKey())
        co_return AnalyzeResult::failed(FailureType::noApiKey);
    try {
        for (int n = 0; n < 2; ++n) {
            if (auto draft = co_await attempt(fullPrompt, picture))
                co_return AnalyzeResult::success(std::move(*draft));
            qCWarning(lcGemini).noquote().nospace() << "unreadable answer (try " << n + 1 << ")";
        }
        co_return AnalyzeResult::failed(FailureType::invalidResponse);
    } catch (const GeminiError& e) {
        qCWarning(lcGemini).noquote().nospace()
            << "generation failed (kind " << int(e.kind()) << ")";
        switch (e.kind()) {
        case GeminiError::Kind::serverError:
            co_return AnalyzeResult::failed(failureForServerMessage(e.message()));
        case GeminiError::Kind::invalidApiKey:
            co_return AnalyzeResult::failed(FailureType::noApiKey);
        case GeminiError::Kind::timeout:
            co_return AnalyzeResult::failed(FailureType::networkTimeout);
        case GeminiError::Kind::unsupportedLocation:
        case GeminiError::Kind::other:
            break;
        }
        co_return AnalyzeResult::failed(FailureType::unknown);
    } catch (const AttemptTimeout&) {
        co_return AnalyzeResult::failed(FailureType::networkTimeout);
    } catch (...) {
        co_return AnalyzeResult::failed(FailureType::unknown);
    }
}

QCoro::Task<AnalyzeResult> GeminiService::followUp(QString prompt,
                                                   std::optional<ScreenPicture> picture) {
    if (!m_model.hasApiKey())
        co_return AnalyzeResult::failed(FailureType::noApiKey);
    try {
        if (auto draft = co_await attempt(prompt, picture))
            co_return AnalyzeResult::success(std::move(*draft));
        co_return AnalyzeResult::failed(FailureType::invalidResponse);
    } catch (const GeminiError& e) {
        qCWarning(lcGemini).noquote().nospace()
            << "follow-up failed (kind " << int(e.kind()) << ")";
        co_return AnalyzeResult::failed(e.kind() == GeminiError::Kind::timeout
                                            ? FailureType::networkTimeout
                                            : FailureType::unknown);
    } catch (...) {
        co_return AnalyzeResult::failed(FailureType::unknown);
    }
}

QString GeminiService::correctionPrompt(const QString& problem, const VellaroResponse& draft,
                                        const QString& fullPrompt) {
    return fullPrompt + QStringLiteral("\n\nPREVIOUS DRAFT (JSON):\n") +
           json::dump(draft.toJson()) +
           QStringLiteral("\n\nQUALITY CHECK FLAGGED THIS PROBLEM:\n") + problem +
           QStringLiteral("\n\nReturn the corrected JSON only. Change ONLY what is needed to fix "
                          "the flagged\nproblem; keep everything else identical to the previous "
                          "draft.\n");
}

QString GeminiService::regenerationPrompt(const QString& fullPrompt, const QString& userPrompt,
                                          const VellaroResponse& staleDraft) {
    return fullPrompt + QStringLiteral("\n\nSTALE DRAFT THAT MUST NOT BE REUSED:\n") +
           json::dump(staleDraft.toJson()) +
           QStringLiteral("\n\nThe draft above appears copied from a previous request. "
                          "Regenerate the JSON from\nscratch for THIS CURRENT USER PROMPT "
                          "only:\n\"") +
           userPrompt +
           QStringLiteral("\"\n\nDo not preserve old file targets unless they are clearly "
                          "relevant to the current\nproject files and current user prompt. "
                          "Return corrected JSON only.\n");
}

QCoro::Task<AnalyzeResult> GeminiService::correctDraft(QString problem, VellaroResponse draft,
                                                       QString fullPrompt,
                                                       std::optional<ScreenPicture> picture) {
    co_return co_await followUp(correctionPrompt(problem, draft, fullPrompt), std::move(picture));
}

QCoro::Task<AnalyzeResult>
GeminiService::regenerateStaleDraft(QString fullPrompt, QString userPrompt,
                                    VellaroResponse staleDraft,
                                    std::optional<ScreenPicture> picture) {
    co_return co_await followUp(regenerationPrompt(fullPrompt, userPrompt, staleDraft),
                                std::move(picture));
}
