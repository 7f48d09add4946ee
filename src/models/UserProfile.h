#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"
#include "core/LocalDateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class ExperienceLevel { vibeCoder, promptFirst, developer };
enum class ProjectFocus { clientSites, saas, personal, mobile };
enum class ToneLevel { technical, explained };

// Each profile choice has a stored id, a label for the profile chips and a description that
// the model prompts quote. Unknown ids fall back to the middle-of-the-road choice.
template <>
struct EnumNames<ExperienceLevel>
    : enumNames::NamesOr<ExperienceLevel::promptFirst, "vibe-coder", "prompt-first", "developer"> {
};

template <>
struct EnumNames<ProjectFocus>
    : enumNames::NamesOr<ProjectFocus::personal, "client-sites", "saas", "personal", "mobile"> {};

template <>
struct EnumNames<ToneLevel> : enumNames::NamesOr<ToneLevel::explained, "technical", "explained"> {};

namespace experienceLevel {
QString label(ExperienceLevel v);
QString promptDescription(ExperienceLevel v);
} // namespace experienceLevel

namespace projectFocus {
QString label(ProjectFocus v);
QString promptDescription(ProjectFocus v);
} // namespace projectFocus

namespace toneLevel {
QString label(ToneLevel v);
QString promptDescription(ToneLevel v);
} // namespace toneLevel

// The onboarding answers.
class UserProfile {
public:
    UserProfile(ExperienceLevel experienceLevel, QStringList primaryTools,
                ProjectFocus projectFocus, ToneLevel tonePreference, LocalDateTime createdAt);

    ExperienceLevel experienceLevel() const { return m_experienceLevel; }
    const QStringList& primaryTools() const { return m_primaryTools; }
    ProjectFocus projectFocus() const { return m_projectFocus; }
    ToneLevel tonePreference() const { return m_tonePreference; }
    LocalDateTime createdAt() const { return m_createdAt; }

    Json toMap() const;
    // Missing keys fall back; an absent or unreadable creation time becomes `now`.
    static UserProfile fromMap(const Json& map, LocalDateTime now = LocalDateTime::now());

    UserProfile copyWith(std::optional<ExperienceLevel> experienceLevel = {},
                         std::optional<QStringList> primaryTools = {},
                         std::optional<ProjectFocus> projectFocus = {},
                         std::optional<ToneLevel> tonePreference = {}) const;

    bool operator==(const UserProfile&) const = default;

private:
    ExperienceLevel m_experienceLevel;
    QStringList m_primaryTools;
    ProjectFocus m_projectFocus;
    ToneLevel m_tonePreference;
    LocalDateTime m_createdAt;
};
