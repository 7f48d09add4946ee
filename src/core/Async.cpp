/*
 * Non-template halves of the async helpers. startDetached wraps a task in a guard that logs any
 * exception under lcAsync, and sleep suspends on a single-shot timer. spinUntil pumps a nested
 * event loop for runToEnd. The void withTimeout reuses the template one by turning the task into
 * one that yields a dummy int.
 */
#include "core/Async.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>

namespace async {

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qCWarning(lcAsync).noquote().nospace() << what << " failed: " << e.what();
    } catch (...) {
        qCWarning(lcAsync).noquote().nospace() << what << " failed";
    }
}

QCoro::Task<int> asValue(QCoro::Task<> task) {
    co_await std::move(task);
    co_return 0;
}

} // namespace

void startDetached(QCoro::Task<> task, const char* what) {
    // A QCoro task runs on even when its handle is dropped; the guard catches what it throws.
    guarded(std::move(task), what);
}

QCoro::Task<> sleep(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

void detail::spinUntil(const bool* done) {
    while (!*done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QCoro::Task<bool> withTimeout(QCoro::Task<> task, std::chrono::milliseconds limit) {
    // The dummy 0 is thrown away; an empty optional means the limit passed before the task ended,
    // while a failure is rethrown by the template.
    const auto result = co_await withTimeout(asValue(std::move(task)), limit);
    co_return result.has_value();
}

} // namespace async
