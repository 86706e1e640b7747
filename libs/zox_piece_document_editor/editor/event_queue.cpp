/*
 * Implements both ends of the queue over one shared state: senders append events and wake the
 * receiver, which takes them in order. Destroying the receiver closes the queue and drops what is
 * left. Nothing here locks, so both ends belong on one thread.
 */
#include "zox_piece_document_editor/editor/event_queue.h"

namespace zox_piece_document_editor {

bool EventSender::send(Event event) const {
    if (closed())
        return false;
    state_->events.push_back(std::move(event));
    // Taking the waker out uses it once per wait; the event is already queued if waking polls at
    // once.
    if (auto waker = std::exchange(state_->waker, std::nullopt))
        std::move(*waker).wake_by_value();
    return true;
}

EventReceiver::~EventReceiver() {
    // A moved-from receiver holds no state and must not close the queue.
    if (!state_)
        return;
    state_->closed = true;
    state_->events.clear();
    state_->waker.reset();
}

zox_async::Poll<std::optional<Event>> EventReceiver::Next::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<std::optional<Event>>;
    if (!state_->events.empty()) {
        Event event = std::move(state_->events.front());
        state_->events.pop_front();
        return P::ready(std::optional<Event>(std::move(event)));
    }
    if (state_->closed)
        return P::ready(std::nullopt);
    state_->waker = cx.waker();
    return P::pending();
}

std::optional<Event> EventReceiver::try_next() const {
    if (state_->events.empty())
        return std::nullopt;
    Event event = std::move(state_->events.front());
    state_->events.pop_front();
    return event;
}

std::pair<EventSender, EventReceiver> event_queue() {
    auto state = std::make_shared<detail::QueueState>();
    return {EventSender(state), EventReceiver(state)};
}

} // namespace zox_piece_document_editor
