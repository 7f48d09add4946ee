#pragma once

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/BoxNames.h"
#include "core/Async.h"
#include "models/ProjectContext.h"
#include "platform/Platform.h"
#include "platform/SqliteBoxStore.h"
#include "services/projects/ProjectContextService.h"
#include "services/stores/HistoryService.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/SettingsService.h"

#include "ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// A main window's services and state over a real SQLite store in a temporary directory, with
// helpers to link projects and save analyses, and a clock fixed at a known local moment.
struct ShellFixture {
    QTemporaryDir data;
    QTemporaryDir projectsRoot;
    Platform platform;
    std::unique_ptr<AppServices> services;
    ManualClock clock{LocalDateTime::fromLocal(QDate(2026, 6, 10), QTime(12, 0))};

    // `prepare` fills in the platform before the services are built over it.
    explicit ShellFixture(const std::function<void(Platform&)>& prepare = {}) {
        platform.boxes = std::move(SqliteBoxStore::open(data.path()).value());
        if (prepare)
            prepare(platform);
        services = async::runToEnd(AppServices::create(platform, QString()));
    }

    AppState& state() { return services->state(); }
    NotificationsService& notifications() { return services->notifications(); }

    // A project folder on disk holding the given files, linked with its stack.
    ProjectContext link(const QString& name, const QString& stack = QStringLiteral("React"),
                        const QStringList& files = {QStringLiteral("README.md")}) {
        const QString path = projectsRoot.filePath(name);
        QDir().mkpath(path);
        for (const QString& f : files) {
            QFile file(path + QLatin1Char('/') + f);
            file.open(QIODevice::WriteOnly);
            file.write("content\n");
        }
        return async::runToEnd(state().services().projects.link(path, stack, files));
    }

    static QString hashOf(const ProjectContext& p) {
        return ProjectContext::stablePathHash(p.projectPath());
    }

    // Saves an analysis made `minutesAgo` before the fixture's now.
    PromptHistoryEntry save(const QString& rough, qint64 minutesAgo,
                            const QString& projectHash = QStringLiteral("abcdef0123456789"),
                            std::optional<QString> quality = std::nullopt,
                            std::optional<QString> summary = std::nullopt) {
        PromptHistoryEntry e;
        e.projectPathHash = projectHash;
        e.roughPrompt = rough;
        e.improvedPrompt = QStringLiteral("Improved: ") + rough;
        e.issuesFound = {QStringLiteral("An issue in ") + rough};
        e.timestamp = clock.now().addMicros(-minutesAgo * 60'000'000);
        e.qualityStatus = std::move(quality);
        e.qualitySummary = std::move(summary);
        state().services().history.add(e);
        return e;
    }
};
