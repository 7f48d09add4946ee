#pragma once

#include "models/DetectedProject.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>

#include <stdexcept>

// Discovery and completion stand-ins for the linking screen: a fixed answer, an answer the
// test gives later through a promise, or a failure.
namespace linkingTest {

inline QCoro::Task<QList<DetectedProject>> answer(QList<DetectedProject> projects) {
    co_return projects;
}

template <typename T> QCoro::Task<T> later(QFuture<T> future) {
    co_return co_await future;
}

inline QCoro::Task<> laterDone(QFuture<void> future) {
    co_await future;
}

inline QCoro::Task<QList<DetectedProject>> failure() {
    throw std::runtime_error("the home directory could not be read");
    co_return {};
}

inline QCoro::Task<> done() {
    co_return;
}

inline QList<DetectedProject> threeProjects() {
    return {
        {QStringLiteral("/home/dev/work/storefront"), QStringLiteral("Cursor"),
         QStringLiteral("Next.js + Tailwind")},
        {QStringLiteral("/home/dev/src/notes"), QStringLiteral("Claude Code"),
         QStringLiteral("Unknown")},
        {QStringLiteral("/home/dev/projects/clients/northwind-logistics/platform/services/"
                        "customer-portal/frontend-dashboard-with-a-rather-long-name"),
         QStringLiteral("Codex"), QStringLiteral("React")},
    };
}

} // namespace linkingTest
