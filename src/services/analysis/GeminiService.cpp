/*
 * Turns a prompt and an optional screen picture into a parsed draft through a PromptModel, with
 * two layers of retry. attempt wraps one generate call in an operation that ReliableApiCaller
 * repeats under a policy, then hands the text to ResponseValidator. analyze and followUp turn that
 * into an AnalyzeResult: they catch whatever is raised and map it to a FailureType through
 * failureOf. correctDraft and regenerateStaleDraft build a follow-up prompt that embeds the
 * earlier draft and send it through followUp, which gets no second try.
 */
#include "services/analysis/GeminiService.h"

#include "core/Log.h"
#include "security/ResponseValidator.h"
#include "services/analysis/ModelError.h"

GeminiService::GeminiService(PromptModel& model, ReliableApiCaller caller)
    : m_model(model)
    , m_caller(std::move(caller)) {}

QCoro::Task<std::optional<VellaroResponse>>
GeminiService::attempt(QString prompt, std::optional<ScreenPicture> picture) {
    // prompt and picture are captured by value, so every retry calls generate with the same
    // inputs. The raw pointer requires m_model to outlive the awaited call.
    PromptModel* model = &m_model;
    std::function<QCoro::Task<std::optional<QString>>()> operation = [model, prompt, picture] {
        return model->generate(prompt, picture);
    };
    // An overloaded or failing service is asked again, within the time one request may take.
    ReliableApiCaller::Policy policy;
    policy.maxAttempts = kServerTries;
    policy.advise = &ModelError::adviceFor;
    // Retries and pauses share the caller's per-request limit rather than each getting a fresh
    // one.
    policy.budget = m_caller.attemptLimit();
    const auto text =
        co_await m_caller.callWithRetry<std::optional<QString>>(std::move(operation), policy);
    // A reply without text ends as nullopt here, and so does text the validator rejects; analyze
    // counts both as an unreadable answer.
    if (!text)
        co_return std::nullopt;
    co_return ResponseValidator::validateAndParse(*text);
}

// Rethrows to classify the error. A ModelError carries its own failure type, an AttemptTimeout
// becomes networkTimeout, and anything else is logged and becomes unknown. Each log line starts
// with `what`, for example "generation failed: the time limit passed".
FailureType GeminiService::failureOf(const std::exception_ptr& error, const char* what) {
    try {
        std::rethrow_exception(error);
    } catch (const ModelError& e) {
        qCWarning(lcGemini).noquote().nospace()
            << what << " failed: " << enumNames::name(e.failure()) << " (" << e.detail() << ")";
        return e.failure();
    } catch (const AttemptTimeout&) {
        qCWarning(lcGemini).noquote().nospace() << what << " failed: the time limit passed";
        return FailureType::networkTimeout;
    } catch (const std::exception& e) {
        qCWarning(lcGemini).noquote().nospace() << what << " failed: " << e.what();
    } catch (...) {
        qCWarning(lcGemini).noquote().nospace() << what << " failed";
    }
    return FailureType::unknown;
}

QCoro::Task<AnalyzeResult> GeminiService::analyze(QString fullPrompt,
                                                  std::optional<ScreenPicture> picture) {
    // Without a key nothing is sent and the result is noApiKey at once.
    if (!m_model.hasApiKey())
        co_return AnalyzeResult::failed(FailureType::noApiKey);
    // The exception is kept and classified after the try block, so every raised type ends as a
    // failed result instead of escaping the coroutine.
    std::exception_ptr error;
    try {
        // An unreadable answer is asked for once more; a failure ends the call at once.
        for (int n = 0; n < 2; ++n) {
            // Two outer tries, each with up to kServerTries server retries inside attempt, allow
            // at most 2 × 4 = 8 generate calls.
            if (auto draft = co_await attempt(fullPrompt, picture))
                co_return AnalyzeResult::success(std::move(*draft));
            qCWarning(lcGemini).noquote().nospace() << "unreadable answer (try " << n + 1 << ")";
        }
        // Two unreadable answers in a row end as invalidResponse.
        co_return AnalyzeResult::failed(FailureType::invalidResponse);
    } catch (...) {
        error = std::current_exception();
    }
    co_return AnalyzeResult::failed(failureOf(error, "generation"));
}

QCoro::Task<AnalyzeResult> GeminiService::followUp(QString prompt,
                                                   std::optional<ScreenPicture> picture) {
    if (!m_model.hasApiKey())
        co_return AnalyzeResult::failed(FailureType::noApiKey);
    std::exception_ptr error;
    try {
        // A single attempt: an unreadable follow-up answer is invalidResponse at once.
        if (auto draft = co_await attempt(prompt, picture))
            co_return AnalyzeResult::success(std::move(*draft));
        co_return AnalyzeResult::failed(FailureType::invalidResponse);
    } catch (...) {
        error = std::current_exception();
    }
    co_return AnalyzeResult::failed(failureOf(error, "follow-up"));
}

// Appends the previous draft as compact JSON and the flagged problem to the full prompt, and asks
// for a minimal change.
QString GeminiService::correctionPrompt(const QString& problem, const VellaroResponse& draft,
                                        const QString& fullPrompt) {
    return fullPrompt + QStringLiteral("\n\nPREVIOUS DRAFT (JSON):\n") +
           json::dump(draft.toJson()) +
           QStringLiteral("\n\nQUALITY CHECK FLAGGED THIS PROBLEM:\n") + problem +
           QStringLiteral("\n\nReturn the corrected JSON only. Change ONLY what is needed to fix "
                          "the flagged\nproblem; keep everything else identical to the previous "
                          "draft.\n");
}

// userPrompt is inserted verbatim between double quotes after the stale draft's JSON.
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
    // The same picture as the analysis is passed on, so the follow-up sees the same screen.
    co_return co_await followUp(correctionPrompt(problem, draft, fullPrompt), std::move(picture));
}

QCoro::Task<AnalyzeResult>
GeminiService::regenerateStaleDraft(QString fullPrompt, QString userPrompt,
                                    VellaroResponse staleDraft,
                                    std::optional<ScreenPicture> picture) {
    co_return co_await followUp(regenerationPrompt(fullPrompt, userPrompt, staleDraft),
                                std::move(picture));
}
