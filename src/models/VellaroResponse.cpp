/*
 * Builds the generation draft and normalizes it in the constructor, which every path passes
 * through, including `fromJson` and `copyWith`. It also converts the draft to and from JSON.
 */
#include "models/VellaroResponse.h"

#include "models/AnswerText.h"

VellaroResponse::VellaroResponse(QString improvedPrompt, QStringList issues,
                                 std::optional<QString> clarifyingQuestion)
    : m_improvedPrompt(std::move(improvedPrompt))
    , m_issues(std::move(issues))
    , m_clarifyingQuestion(std::move(clarifyingQuestion)) {
    // Keeps only the first `kMaxIssues` (3) issues, so five issues become the first three.
    if (m_issues.size() > kMaxIssues)
        m_issues = m_issues.mid(0, kMaxIssues);
    // A whitespace-only question is dropped, so `toJson` writes null for it.
    if (m_clarifyingQuestion && m_clarifyingQuestion->trimmed().isEmpty())
        m_clarifyingQuestion.reset();
}

bool VellaroResponse::hasClarifyingQuestion() const {
    return m_clarifyingQuestion && !m_clarifyingQuestion->trimmed().isEmpty();
}

Json VellaroResponse::toJson() const {
    Json out = Json::object();
    out["improved_prompt"] = json::toStd(m_improvedPrompt);
    out["issues"] = json::fromStringList(m_issues);
    out["clarifying_question"] =
        m_clarifyingQuestion ? Json(json::toStd(*m_clarifyingQuestion)) : Json(nullptr);
    return out;
}

// A non-object input, or a null "improved_prompt", leaves the prompt empty. Issues are read only
// up to the limit.
VellaroResponse VellaroResponse::fromJson(const Json& object) {
    QStringList issues;
    QString improved;
    if (object.is_object()) {
        if (const auto it = object.find("issues"); it != object.end())
            issues = answerText::firstTexts(*it, kMaxIssues);
        if (const auto it = object.find("improved_prompt"); it != object.end() && !it->is_null())
            improved = answerText::textForm(*it);
    }
    return VellaroResponse(improved, issues,
                           answerText::optionalText(object, "clarifying_question"));
}

// The question always carries over. Going through the constructor re-applies the three-issue cap
// to new issues.
VellaroResponse VellaroResponse::copyWith(std::optional<QString> improvedPrompt,
                                          std::optional<QStringList> issues) const {
    return VellaroResponse(improvedPrompt.value_or(m_improvedPrompt), issues.value_or(m_issues),
                           m_clarifyingQuestion);
}
