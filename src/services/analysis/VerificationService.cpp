/*
 * Asks a second model to check a draft against the project files and, when the check fails with a
 * correction instruction, asks GeminiService to rewrite the draft. checkingPrompt builds the
 * checker's text, and verify sends it and turns every failure into an empty result.
 * verifyAndCorrect maps the outcome to a status and hands back a draft in every case.
 */
#include "services/analysis/VerificationService.h"

#include "core/Log.h"
#include "security/ResponseValidator.h"

QString VerificationService::checkingPrompt(const VellaroResponse& draft,
                                            const QString& projectFiles,
                                            const UserProfile& profile) {
    // The experience description is inserted twice, once as the user's level and once inside check
    // 4; the issues are serialized as a JSON array, so quotes inside them are escaped, while the
    // improved prompt's are not.
    const QString experience = experienceLevel::promptDescription(profile.experienceLevel());
    // The improved prompt is quoted as it is: the checker reads it, nothing parses it.
    return QStringLiteral("You are a strict quality checker for an AI coding assistant's output.\n"
                          "You do not generate new content \u2014 you only verify.\n"
                          "\n"
                          "DRAFT RESPONSE TO CHECK:\n"
                          "improved_prompt: \"") +
           draft.improvedPrompt() + QStringLiteral("\"\nissues: ") +
           json::dump(json::fromStringList(draft.issues())) +
           QStringLiteral("\n\nORIGINAL PROJECT FILES (ground truth):\n") + projectFiles +
           QStringLiteral("\n\nUSER EXPERIENCE LEVEL: ") + experience +
           QStringLiteral(
               "\n\nCheck these four things and respond with JSON only:\n"
               "1. Does improved_prompt reference file names or class/element names that\n"
               "   actually appear in the project files above? (true/false)\n"
               "2. Is improved_prompt under 150 words and phrased as a direct instruction,\n"
               "   not a question? (true/false)\n"
               "3. Do the issues describe patterns that are actually visible in the\n"
               "   provided files, not generic or invented problems? (true/false)\n"
               "4. Is the language complexity appropriate for a \"") +
           experience +
           QStringLiteral(
               "\" user? (true/false)\n"
               "\n"
               "{\n"
               "  \"passed\": boolean (true only if ALL four checks pass),\n"
               "  \"failed_checks\": [\"which check numbers failed, if any\"],\n"
               "  \"correction_instruction\": \"if failed, a specific one-sentence instruction "
               "for what to fix \u2014 null if passed\"\n"
               "}\n");
}

QCoro::Task<std::optional<VerificationResult>>
VerificationService::verify(VellaroResponse draft, QString projectFiles, UserProfile profile) {
    try {
        const auto answer =
            co_await m_client.chat(checkingPrompt(draft, projectFiles, profile), true);
        // An answer that is missing, undecodable or not a JSON object counts as no verdict rather
        // than as an error.
        if (!answer)
            co_return std::nullopt;
        const auto decoded = ResponseValidator::decodeAnswer(*answer);
        if (!decoded || !decoded->is_object())
            co_return std::nullopt;
        co_return VerificationResult::fromJson(*decoded);
    } catch (const ModelError& e) {
        qCWarning(lcVerify).noquote().nospace()
            << "verification unavailable: " << enumNames::name(e.failure()) << " (" << e.detail()
            << ")";
    } catch (const std::exception& e) {
        qCWarning(lcVerify).noquote().nospace() << "verification unavailable: " << e.what();
    } catch (...) {
        qCWarning(lcVerify).noquote().nospace() << "verification unavailable";
    }
    co_return std::nullopt;
}

QCoro::Task<VerificationService::Outcome>
VerificationService::verifyAndCorrect(GeminiService& gemini, VellaroResponse draft,
                                      QString projectFiles, UserProfile profile,
                                      QString fullPrompt) {
    // Without a configured checker the draft passes through as skipped, before any request is
    // made.
    if (!isConfigured())
        co_return Outcome{VerificationStatus::skipped, draft};
    const auto verdict = co_await verify(draft, projectFiles, profile);
    if (!verdict)
        co_return Outcome{VerificationStatus::unavailable, draft};
    if (verdict->passed())
        co_return Outcome{VerificationStatus::verified, draft};
    // A failed verdict without an instruction leaves nothing to correct, so the draft is kept and
    // the result is reported as unavailable rather than failed.
    if (!verdict->correctionInstruction())
        co_return Outcome{VerificationStatus::unavailable, draft};
    const auto corrected =
        co_await gemini.correctDraft(*verdict->correctionInstruction(), draft, fullPrompt);
    // If the rewrite fails, the original draft is returned; only a successful rewrite replaces it.
    if (!corrected.isSuccess())
        co_return Outcome{VerificationStatus::unavailable, draft};
    co_return Outcome{VerificationStatus::corrected, *corrected.response()};
}
