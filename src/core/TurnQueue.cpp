#include "core/TurnQueue.h"

#include <utility>

namespace async {

TurnQueue::Ticket TurnQueue::take() {
    auto own = std::make_shared<detail::TurnState>();
    return Ticket{std::exchange(m_last, own), own};
}

QCoro::Task<> TurnQueue::waitFor(Ticket ticket) {
    // The previous ticket waited for its own predecessor before its turn began, so its end
    // means every earlier turn has ended.
    if (ticket.previous && !ticket.previous->ended)
        co_await qCoro(&ticket.previous->notifier, &detail::Notifier::fired);
}

TurnQueue::Turn::~Turn() {
    m_own->ended = true;
    Q_EMIT m_own->notifier.fired();
}

} // namespace async
