#pragma once

#include "core/Async.h"

#include <QCoroTask>

#include <memory>

namespace async {

namespace detail {
struct TurnState {
    bool ended = false;
    Notifier notifier;
};
} // namespace detail

// Makes asynchronous operations take turns, in the order they asked: an operation takes a
// ticket, waits for it, and holds a Turn while it runs; the next ticket's wait completes when
// that Turn goes (on the event loop, never inside the one that ends).
class TurnQueue {
public:
    struct Ticket {
        std::shared_ptr<detail::TurnState> previous;
        std::shared_ptr<detail::TurnState> own;
    };
    // Ends its ticket's turn when destroyed, also when the operation fails.
    class Turn {
    public:
        explicit Turn(Ticket ticket)
            : m_own(std::move(ticket.own)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        std::shared_ptr<detail::TurnState> m_own;
    };

    Ticket take();
    // Completes once every turn taken before the ticket has ended.
    static QCoro::Task<> waitFor(Ticket ticket);

private:
    std::shared_ptr<detail::TurnState> m_last;
};

} // namespace async
