#pragma once

#include "core/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The generation model's draft: the rewritten instruction, up to three issues it noticed and
// at most one clarifying question.
class VellaroResponse {
public:
    static constexpr int kMaxIssues = 3;

    VellaroResponse(QString improvedPrompt, QStringList issues,
                    std::optional<QString> clarifyingQuestion);

    const QString& improvedPrompt() const { return m_improvedPrompt; }
    const QStringList& issues() const { return m_issues; }
    const std::optional<QString>& clarifyingQuestion() const { return m_clarifyingQuestion; }
    bool hasClarifyingQuestion() const;

    // {"improved_prompt", "issues", "clarifying_question"} in this order; null without a question.
    Json toJson() const;
    static VellaroResponse fromJson(const Json& object);

    VellaroResponse copyWith(std::optional<QString> improvedPrompt = {},
                             std::optional<QStringList> issues = {}) const;

    bool operator==(const VellaroResponse&) const = default;

private:
    QString m_improvedPrompt;
    QStringList m_issues;
    std::optional<QString> m_clarifyingQuestion;
};
