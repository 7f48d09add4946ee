#include "core/EnumNames.h"
#include "models/AnalysisPreferences.h"
#include "models/AppHealth.h"
#include "models/BackendSyncState.h"
#include "models/ProductHealthItem.h"
#include "models/ProjectAuditIssue.h"
#include "models/ResponseQualityReport.h"
#include "models/SyncOutboxEvent.h"
#include "models/UserProfile.h"
#include "services/analysis/FailureType.h"
#include "services/analysis/VerificationStatus.h"
#include "services/stores/SettingsService.h"
#include "understanding/IntentClarity.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// What every enumeration is written as, in the order of its values, and what an unknown name
// reads as. Boxes and files written by earlier versions hold these names: they must not move.
template <typename E> struct StoredNames {
    QStringList names;
    std::optional<E> fallback;
};
template <typename E> StoredNames<E> stored();

template <> StoredNames<ModelEffort> stored() {
    return {{"fast", "balanced", "deep"}, ModelEffort::balanced};
}
template <> StoredNames<ActionMode> stored() {
    return {{"promptOnly", "fullAccess", "autoEdit"}, ActionMode::promptOnly};
}
template <> StoredNames<ExperienceLevel> stored() {
    return {{"vibe-coder", "prompt-first", "developer"}, ExperienceLevel::promptFirst};
}
template <> StoredNames<ProjectFocus> stored() {
    return {{"client-sites", "saas", "personal", "mobile"}, ProjectFocus::personal};
}
template <> StoredNames<ToneLevel> stored() {
    return {{"technical", "explained"}, ToneLevel::explained};
}
template <> StoredNames<SyncEventType> stored() {
    return {{"analysisCreated", "projectLinked"}, SyncEventType::analysisCreated};
}
template <> StoredNames<SyncEventStatus> stored() {
    return {{"pending", "flushed", "failed"}, SyncEventStatus::pending};
}
template <> StoredNames<ProjectAuditSeverity> stored() {
    return {{"info", "warning", "high"}, ProjectAuditSeverity::info};
}
template <> StoredNames<ProjectAuditCategory> stored() {
    return {{"security", "bug", "accessibility", "responsive"}, ProjectAuditCategory::bug};
}
template <> StoredNames<FailureType> stored() {
    return {{"networkTimeout", "rateLimited", "invalidResponse", "noApiKey", "unknown"},
            FailureType::unknown};
}
template <> StoredNames<ScreenPictureConsent> stored() {
    return {{"ask", "allowed", "declined"}, ScreenPictureConsent::ask};
}
// Written only (traces, command output): no fallback.
template <> StoredNames<VerificationStatus> stored() {
    return {{"skipped", "verified", "corrected", "unavailable"}, std::nullopt};
}
template <> StoredNames<ResponseQualityStatus> stored() {
    return {{"passed", "warning", "failed"}, std::nullopt};
}
template <> StoredNames<ServiceStatus> stored() {
    return {{"unknown", "healthy", "degraded", "unconfigured", "notUsed"}, std::nullopt};
}
template <> StoredNames<ProductHealthSeverity> stored() {
    return {{"ok", "info", "warning", "critical"}, std::nullopt};
}
template <> StoredNames<ProductHealthArea> stored() {
    return {{"ai", "privacy"}, std::nullopt};
}
template <> StoredNames<BackendSyncMode> stored() {
    return {{"localOnly", "cloudReady"}, std::nullopt};
}
template <> StoredNames<IntentClarity> stored() {
    return {{"clear", "vague", "veryVague"}, std::nullopt};
}

template <typename E> class EnumNamesTest : public testing::Test {};

using Enumerations =
    testing::Types<ModelEffort, ActionMode, ExperienceLevel, ProjectFocus, ToneLevel, SyncEventType,
                   SyncEventStatus, ProjectAuditSeverity, ProjectAuditCategory, FailureType,
                   ScreenPictureConsent, VerificationStatus, ResponseQualityStatus, ServiceStatus,
                   ProductHealthSeverity, ProductHealthArea, BackendSyncMode, IntentClarity>;
TYPED_TEST_SUITE(EnumNamesTest, Enumerations);

TYPED_TEST(EnumNamesTest, EachValueHasItsStoredName) {
    using E = TypeParam;
    const QStringList expected = stored<E>().names;
    EXPECT_EQ(enumNames::names<E>(), expected);
    const QList<E> values = enumNames::all<E>();
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(enumNames::name(values[i]), expected[i]);
}

TYPED_TEST(EnumNamesTest, EveryNameReadsBackAsItsValue) {
    using E = TypeParam;
    for (E value : enumNames::all<E>()) {
        EXPECT_EQ(enumNames::find<E>(enumNames::name(value)), value);
        if constexpr (requires { EnumNames<E>::fallback; }) {
            EXPECT_EQ(enumNames::fromName<E>(enumNames::name(value)), value);
        }
    }
}

TYPED_TEST(EnumNamesTest, UnknownNamesGiveTheFallback) {
    using E = TypeParam;
    const QString first = stored<E>().names.first();
    // Names match exactly: case, spacing and near misses are unknown.
    for (const QString& unknown : {QString(), QStringLiteral("nonsense"), first.toUpper(),
                                   first + QLatin1Char(' '), first.left(first.size() - 1)}) {
        EXPECT_EQ(enumNames::find<E>(unknown), std::nullopt) << unknown.toStdString();
        if constexpr (requires { EnumNames<E>::fallback; }) {
            EXPECT_EQ(std::optional(enumNames::fromName<E>(unknown)), stored<E>().fallback)
                << unknown.toStdString();
        } else {
            EXPECT_EQ(stored<E>().fallback, std::nullopt);
        }
    }
}

} // namespace
