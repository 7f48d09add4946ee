/*
 * Checks the user profile model and the service that stores it. The enum helpers turn members into
 * id strings and back, with a default for unknown, empty or differently cased text. UserProfile
 * converts to and from a JSON map, filling defaults for missing or ill-typed fields.
 * ProfileService reads and writes a "profile" key in its box and reports no profile when that
 * value is damaged. An in-memory box store is used throughout.
 */
#include "services/stores/ProfileService.h"

#include "MemoryBoxStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// A fixed local time keeps serialized timestamps and fallback createdAt values exact.
const LocalDateTime kNow = LocalDateTime::fromLocal(QDate(2026, 12, 15), QTime(9, 30));

TEST(UserProfile, EnumerationIdsLabelsAndFallbacks) {
    EXPECT_EQ(enumNames::name(ExperienceLevel::vibeCoder), "vibe-coder");
    EXPECT_EQ(enumNames::fromName<ExperienceLevel>(QStringLiteral("developer")),
              ExperienceLevel::developer);
    // Ids match exactly, case included.
    EXPECT_EQ(enumNames::fromName<ExperienceLevel>(QStringLiteral("Developer")),
              ExperienceLevel::promptFirst);
    // An empty name falls back to the default member, personal.
    EXPECT_EQ(enumNames::fromName<ProjectFocus>(QString()), ProjectFocus::personal);
    EXPECT_EQ(enumNames::fromName<ProjectFocus>(QStringLiteral("client-sites")),
              ProjectFocus::clientSites);
    // Unknown tone text falls back to explained.
    EXPECT_EQ(enumNames::fromName<ToneLevel>(QStringLiteral("loud")), ToneLevel::explained);
    EXPECT_EQ(toneLevel::label(ToneLevel::technical),
              QStringLiteral("Just the facts \u2014 short and technical"));
    EXPECT_EQ(
        projectFocus::promptDescription(ProjectFocus::saas),
        QStringLiteral(
            "SaaS products \u2014 prioritize data validation, auth, and reliability issues."));
}

TEST(UserProfile, MapRoundTripAndMissingKeys) {
    const UserProfile profile(ExperienceLevel::developer,
                              {QStringLiteral("Cursor"), QStringLiteral("Codex")},
                              ProjectFocus::saas, ToneLevel::technical, kNow.addMicros(42));
    // The dump pins key order and the timestamp form: 42 microseconds after 09:30 prints as
    // 09:30:00.000042.
    const Json map = profile.toMap();
    EXPECT_EQ(json::dump(map),
              "{\"experienceLevel\":\"developer\",\"primaryTools\":[\"Cursor\",\"Codex\"],"
              "\"projectFocus\":\"saas\",\"tonePreference\":\"technical\","
              "\"createdAt\":\"2026-12-15T09:30:00.000042\"}");
    // The fallback time three days later is ignored because the map holds createdAt.
    EXPECT_EQ(UserProfile::fromMap(map, kNow.addDays(3)), profile);

    const UserProfile sparse =
        UserProfile::fromMap(Json{{"primaryTools", {1, "v0", nullptr}}}, kNow);
    EXPECT_EQ(sparse.experienceLevel(), ExperienceLevel::promptFirst);
    EXPECT_EQ(sparse.primaryTools(), QStringList{QStringLiteral("v0")});
    EXPECT_EQ(sparse.projectFocus(), ProjectFocus::personal);
    EXPECT_EQ(sparse.tonePreference(), ToneLevel::explained);
    // With no createdAt stored, the time passed to fromMap is used.
    EXPECT_EQ(sparse.createdAt(), kNow);
    EXPECT_TRUE(UserProfile::fromMap(Json::object(), kNow).primaryTools().isEmpty());
    // A createdAt that does not parse as a date also falls back to the given time.
    EXPECT_EQ(UserProfile::fromMap(Json{{"createdAt", "soon"}}, kNow).createdAt(), kNow);

    // copyWith with no arguments gives an equal profile; given arguments replace only those fields
    // and keep createdAt.
    EXPECT_EQ(profile.copyWith(), profile);
    const UserProfile changed = profile.copyWith(ExperienceLevel::vibeCoder, std::nullopt,
                                                 std::nullopt, ToneLevel::explained);
    EXPECT_EQ(changed.experienceLevel(), ExperienceLevel::vibeCoder);
    EXPECT_EQ(changed.primaryTools(), profile.primaryTools());
    EXPECT_EQ(changed.createdAt(), profile.createdAt());
}

TEST(ProfileService, SaveCreatesTheKeyAndDamagedValuesReadAsNone) {
    MemoryBoxStore store;
    Box box = store.box(QStringLiteral("user_profile"));
    // service reads the same box the test writes to, so the later put is seen by current().
    ProfileService service(box);
    EXPECT_FALSE(service.current());
    EXPECT_FALSE(service.hasProfile());
    await(service.save(UserProfile(ExperienceLevel::vibeCoder, {}, ProjectFocus::mobile,
                                   ToneLevel::technical, kNow)));
    EXPECT_TRUE(service.hasProfile());
    ASSERT_TRUE(service.current());
    EXPECT_EQ(service.current()->projectFocus(), ProjectFocus::mobile);

    // Overwriting the stored profile with a string makes current() return none instead of failing.
    box.put(QStringLiteral("profile"), "not a map");
    EXPECT_FALSE(service.current());
}

} // namespace
