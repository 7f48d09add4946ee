/*
 * Supplies a chip label and a prompt description for each profile choice, read from tables indexed
 * by the enum value. It also converts the profile to and from a JSON map.
 */
#include "models/UserProfile.h"

#include <array>

namespace {

// The chip label and the prompt's description of a choice, in the order of the values.
struct ChoiceTexts {
    const char* label;
    const char* description;
};

// Rows must follow the enum's declaration order, because the lookup indexes by the enum's numeric
// value: `vibeCoder` is row 0.
constexpr std::array<ChoiceTexts, 3> kExperience{{
    {"I vibe-code \u2014 I don't read code, I describe what I want",
     "The user does not read code. Explain issues in plain language, avoid jargon."},
    {"I can read code but write prompts more than code myself",
     "The user reads code but prefers prompts. Moderate technical depth is fine."},
    {"I'm a developer who uses AI to move faster",
     "The user is a developer. Full technical depth and terminology are welcome."},
}};
// Adding an enum value without adding a row here stops the build instead of reading past the
// table.
static_assert(kExperience.size() == enumNames::count<ExperienceLevel>());

// `clientSites`, `saas`, `personal`, `mobile` map to rows 0 to 3 in that order.
constexpr std::array<ChoiceTexts, 4> kFocus{{
    {"Client websites / landing pages",
     "Client landing pages \u2014 prioritize visual polish and basic security."},
    {"SaaS products / web apps",
     "SaaS products \u2014 prioritize data validation, auth, and reliability issues."},
    {"Personal projects / learning",
     "Personal/learning projects \u2014 favor clear explanations that teach."},
    {"Mobile apps",
     "Mobile apps \u2014 prioritize state, lifecycle, and platform-specific issues."},
}};
static_assert(kFocus.size() == enumNames::count<ProjectFocus>());

// Row 0 is `technical` and row 1 is `explained`.
constexpr std::array<ChoiceTexts, 2> kTone{{
    {"Just the facts \u2014 short and technical",
     "Keep issue descriptions short and technical. No hand-holding."},
    {"Explain a bit \u2014 I want to understand why",
     "Explain the why behind each issue briefly so the user understands it."},
}};
static_assert(kTone.size() == enumNames::count<ToneLevel>());

} // namespace

// Defines `label` and `promptDescription` for one namespace by indexing the table with the enum
// value: `ProjectFocus::saas` is 1, so it reads `kFocus[1]`. The texts hold UTF-8 dashes, so they
// are decoded with `fromUtf8`.
#define VELLARO_CHOICE_TEXTS(ns, Enum, table)                                                      \
    QString ns::label(Enum v) {                                                                    \
        return QString::fromUtf8(table[std::size_t(v)].label);                                     \
    }                                                                                              \
    QString ns::promptDescription(Enum v) {                                                        \
        return QString::fromUtf8(table[std::size_t(v)].description);                               \
    }

VELLARO_CHOICE_TEXTS(experienceLevel, ExperienceLevel, kExperience)
VELLARO_CHOICE_TEXTS(projectFocus, ProjectFocus, kFocus)
VELLARO_CHOICE_TEXTS(toneLevel, ToneLevel, kTone)

#undef VELLARO_CHOICE_TEXTS

UserProfile::UserProfile(ExperienceLevel experienceLevel, QStringList primaryTools,
                         ProjectFocus projectFocus, ToneLevel tonePreference,
                         LocalDateTime createdAt)
    : m_experienceLevel(experienceLevel)
    , m_primaryTools(std::move(primaryTools))
    , m_projectFocus(projectFocus)
    , m_tonePreference(tonePreference)
    , m_createdAt(createdAt) {}

// Enums are stored by their ids, such as "prompt-first", not by label. The creation time is stored
// as ISO text.
Json UserProfile::toMap() const {
    return Json{{"experienceLevel", json::toStd(enumNames::name(m_experienceLevel))},
                {"primaryTools", json::fromStringList(m_primaryTools)},
                {"projectFocus", json::toStd(enumNames::name(m_projectFocus))},
                {"tonePreference", json::toStd(enumNames::name(m_tonePreference))},
                {"createdAt", json::toStd(m_createdAt.toIsoString())}};
}

// Unknown or missing ids become `promptFirst`, `personal` and `explained`. A creation time that
// does not parse becomes `now`.
UserProfile UserProfile::fromMap(const Json& map, LocalDateTime now) {
    const auto created = LocalDateTime::parse(json::stringOr(map, "createdAt"));
    return UserProfile(enumNames::fromName<ExperienceLevel>(json::stringOr(map, "experienceLevel")),
                       json::stringList(map, "primaryTools"),
                       enumNames::fromName<ProjectFocus>(json::stringOr(map, "projectFocus")),
                       enumNames::fromName<ToneLevel>(json::stringOr(map, "tonePreference")),
                       created.value_or(now));
}

// The creation time is always kept, and an empty optional keeps the current answer.
UserProfile UserProfile::copyWith(std::optional<ExperienceLevel> experience,
                                  std::optional<QStringList> tools,
                                  std::optional<ProjectFocus> focus,
                                  std::optional<ToneLevel> tone) const {
    return UserProfile(experience.value_or(m_experienceLevel), tools.value_or(m_primaryTools),
                       focus.value_or(m_projectFocus), tone.value_or(m_tonePreference),
                       m_createdAt);
}
