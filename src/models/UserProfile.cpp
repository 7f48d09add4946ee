#include "models/UserProfile.h"

#include <array>

namespace {

template <typename E> struct Choice {
    E value;
    const char* id;
    const char* label;
    const char* description;
};

constexpr std::array<Choice<ExperienceLevel>, 3> kExperience{{
    {ExperienceLevel::vibeCoder, "vibe-coder",
     "I vibe-code \u2014 I don't read code, I describe what I want",
     "The user does not read code. Explain issues in plain language, avoid jargon."},
    {ExperienceLevel::promptFirst, "prompt-first",
     "I can read code but write prompts more than code myself",
     "The user reads code but prefers prompts. Moderate technical depth is fine."},
    {ExperienceLevel::developer, "developer", "I'm a developer who uses AI to move faster",
     "The user is a developer. Full technical depth and terminology are welcome."},
}};

constexpr std::array<Choice<ProjectFocus>, 4> kFocus{{
    {ProjectFocus::clientSites, "client-sites", "Client websites / landing pages",
     "Client landing pages \u2014 prioritize visual polish and basic security."},
    {ProjectFocus::saas, "saas", "SaaS products / web apps",
     "SaaS products \u2014 prioritize data validation, auth, and reliability issues."},
    {ProjectFocus::personal, "personal", "Personal projects / learning",
     "Personal/learning projects \u2014 favor clear explanations that teach."},
    {ProjectFocus::mobile, "mobile", "Mobile apps",
     "Mobile apps \u2014 prioritize state, lifecycle, and platform-specific issues."},
}};

constexpr std::array<Choice<ToneLevel>, 2> kTone{{
    {ToneLevel::technical, "technical", "Just the facts \u2014 short and technical",
     "Keep issue descriptions short and technical. No hand-holding."},
    {ToneLevel::explained, "explained", "Explain a bit \u2014 I want to understand why",
     "Explain the why behind each issue briefly so the user understands it."},
}};

template <typename E, size_t N> const Choice<E>& find(const std::array<Choice<E>, N>& table, E v) {
    for (const auto& c : table)
        if (c.value == v)
            return c;
    return table.front();
}

template <typename E, size_t N>
E fromIdIn(const std::array<Choice<E>, N>& table, const QString& id, E fallback) {
    for (const auto& c : table)
        if (id == QLatin1String(c.id))
            return c.value;
    return fallback;
}

template <typename E, size_t N> QList<E> allOf(const std::array<Choice<E>, N>& table) {
    QList<E> out;
    for (const auto& c : table)
        out << c.value;
    return out;
}

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

#define VELLARO_CHOICE_TABLE(ns, Enum, table, fallback)                                            \
    namespace ns {                                                                                 \
    QString id(Enum v) {                                                                           \
        return u(find(table, v).id);                                                               \
    }                                                                                              \
    QString label(Enum v) {                                                                        \
        return u(find(table, v).label);                                                            \
    }                                                                                              \
    QString promptDescription(Enum v) {                                                            \
        return u(find(table, v).description);                                                      \
    }                                                                                              \
    Enum fromId(const QString& id) {                                                               \
        return fromIdIn(table, id, Enum::fallback);                                                \
    }                                                                                              \
    QList<Enum> all() {                                                                            \
        return allOf(table);                                                                       \
    }                                                                                              \
    }

VELLARO_CHOICE_TABLE(experienceLevel, ExperienceLevel, kExperience, promptFirst)
VELLARO_CHOICE_TABLE(projectFocus, ProjectFocus, kFocus, personal)
VELLARO_CHOICE_TABLE(toneLevel, ToneLevel, kTone, explained)

#undef VELLARO_CHOICE_TABLE

UserProfile::UserProfile(ExperienceLevel experienceLevel, QStringList primaryTools,
                         ProjectFocus projectFocus, ToneLevel tonePreference,
                         LocalDateTime createdAt)
    : m_experienceLevel(experienceLevel)
    , m_primaryTools(std::move(primaryTools))
    , m_projectFocus(projectFocus)
    , m_tonePreference(tonePreference)
    , m_createdAt(createdAt) {}

Json UserProfile::toMap() const {
    return Json{{"experienceLevel", json::toStd(experienceLevel::id(m_experienceLevel))},
                {"primaryTools", json::fromStringList(m_primaryTools)},
                {"projectFocus", json::toStd(projectFocus::id(m_projectFocus))},
                {"tonePreference", json::toStd(toneLevel::id(m_tonePreference))},
                {"createdAt", json::toStd(m_createdAt.toIsoString())}};
}

UserProfile UserProfile::fromMap(const Json& map, LocalDateTime now) {
    const auto created = LocalDateTime::parse(json::stringOr(map, "createdAt"));
    return UserProfile(experienceLevel::fromId(json::stringOr(map, "experienceLevel")),
                       json::stringList(map, "primaryTools"),
                       projectFocus::fromId(json::stringOr(map, "projectFocus")),
                       toneLevel::fromId(json::stringOr(map, "tonePreference")),
                       created.value_or(now));
}

UserProfile UserProfile::copyWith(std::optional<ExperienceLevel> experience,
                                  std::optional<QStringList> tools,
                                  std::optional<ProjectFocus> focus,
                                  std::optional<ToneLevel> tone) const {
    return UserProfile(experience.value_or(m_experienceLevel), tools.value_or(m_primaryTools),
                       focus.value_or(m_projectFocus), tone.value_or(m_tonePreference),
                       m_createdAt);
}
