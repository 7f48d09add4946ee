/*
 * Pins the stored name of every value of each enumeration that is saved or reported, through the
 * enumNames helpers built on EnumNames<E> specialisations. checkNames first compares the full name
 * list and the value list in order, and checks that name and find map each way between them. It
 * then feeds near-miss spellings that find must not know. For enumerations whose EnumNames
 * declares a fallback, fromName must turn those unknown names into the expected default.
 */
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

// What an enumeration is written as, in the order of its values, and what an unknown name
// reads as (none for those only written). Boxes and files written by earlier versions hold
// these names: they must not move.
template <typename E>
void checkNames(const char* enumeration, const QStringList& stored, std::optional<E> fallback) {
    // Tags every failure below with the enumeration's name, since one test runs them all.
    SCOPED_TRACE(enumeration);
    EXPECT_EQ(enumNames::names<E>(), stored);
    const QList<E> values = enumNames::all<E>();
    // Stops here if the counts differ, so the indexed loop never reads past either list.
    ASSERT_EQ(values.size(), stored.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_EQ(enumNames::name(values[i]), stored[i]);
        EXPECT_EQ(enumNames::find<E>(stored[i]), values[i]);
    }

    // True only when EnumNames<E> has a fallback member; being known at compile time, it can guard
    // the fromName call below.
    constexpr bool readBack = requires {
        EnumNames<E>::fallback;
    };
    // Passing {} as the fallback therefore asserts that the enumeration declares none at all.
    EXPECT_EQ(readBack, fallback.has_value());
    // The stored list must not be empty, since first() is taken; first.left(size - 1) drops the
    // last letter, so "fast" becomes the unknown "fas".
    const QString first = stored.first();
    // Names match exactly: case, spacing and near misses are unknown.
    for (const QString& unknown : {QString(), QStringLiteral("nonsense"), first.toUpper(),
                                   first + QLatin1Char(' '), first.left(first.size() - 1)}) {
        EXPECT_EQ(enumNames::find<E>(unknown), std::nullopt) << unknown.toStdString();
        // if constexpr keeps fromName out of enumerations without a fallback, where it is never
        // instantiated.
        if constexpr (readBack) {
            // Wrapping the result in an optional lets it compare directly with the expected
            // fallback.
            EXPECT_EQ(std::optional(enumNames::fromName<E>(unknown)), fallback)
                << unknown.toStdString();
        }
    }
}

TEST(EnumNames, EveryEnumerationKeepsItsStoredNamesAndFallback) {
    // Stored names mix camelCase, kebab-case and lower case, each checked as written; the fallback
    // need not be the first value, as balanced shows for ModelEffort.
    checkNames<ModelEffort>("ModelEffort", {"fast", "balanced", "deep"}, ModelEffort::balanced);
    checkNames<ActionMode>("ActionMode", {"promptOnly", "fullAccess", "autoEdit"},
                           ActionMode::promptOnly);
    // The stored name "prompt-first" belongs to the value promptFirst, so stored text and value
    // names differ here.
    checkNames<ExperienceLevel>("ExperienceLevel", {"vibe-coder", "prompt-first", "developer"},
                                ExperienceLevel::promptFirst);
    checkNames<ProjectFocus>("ProjectFocus", {"client-sites", "saas", "personal", "mobile"},
                             ProjectFocus::personal);
    checkNames<ToneLevel>("ToneLevel", {"technical", "explained"}, ToneLevel::explained);
    checkNames<SyncEventType>("SyncEventType", {"analysisCreated", "projectLinked"},
                              SyncEventType::analysisCreated);
    checkNames<SyncEventStatus>("SyncEventStatus", {"pending", "flushed", "failed"},
                                SyncEventStatus::pending);
    checkNames<ProjectAuditSeverity>("ProjectAuditSeverity", {"info", "warning", "high"},
                                     ProjectAuditSeverity::info);
    checkNames<ProjectAuditCategory>("ProjectAuditCategory",
                                     {"security", "bug", "accessibility", "responsive"},
                                     ProjectAuditCategory::bug);
    // FailureType has eleven values, with unknown last and also serving as the fallback.
    checkNames<FailureType>("FailureType",
                            {"networkTimeout", "rateLimited", "invalidResponse", "noApiKey",
                             "keyRefused", "modelNotFound", "badRequest", "serverError",
                             "networkUnreachable", "unsupportedLocation", "unknown"},
                            FailureType::unknown);
    checkNames<ScreenPictureConsent>("ScreenPictureConsent", {"ask", "allowed", "declined"},
                                     ScreenPictureConsent::ask);
    // Written only: traces, sync events and command output.
    checkNames<VerificationStatus>("VerificationStatus",
                                   {"skipped", "verified", "corrected", "unavailable"}, {});
    checkNames<ResponseQualityStatus>("ResponseQualityStatus", {"passed", "warning", "failed"}, {});
    checkNames<ServiceStatus>("ServiceStatus",
                              {"unknown", "healthy", "degraded", "unconfigured", "notUsed"}, {});
    checkNames<ProductHealthSeverity>("ProductHealthSeverity",
                                      {"ok", "info", "warning", "critical"}, {});
    checkNames<ProductHealthArea>("ProductHealthArea", {"ai", "privacy"}, {});
    checkNames<BackendSyncMode>("BackendSyncMode", {"localOnly", "cloudReady"}, {});
    // IntentClarity's stored names include the camelCase veryVague, which must match exactly like
    // every other name here.
    checkNames<IntentClarity>("IntentClarity", {"clear", "vague", "veryVague"}, {});
}

} // namespace
