#pragma once
// The queue between a document editor's sources of events (its controller,
// the page's messages, the ticker, dark mode) and its main task. It closes
// when the receiver goes, which is when the main task ends or is aborted;
// sending to a closed queue does nothing.
#include "zox_piece_document_editor/editor/event.h"

#include "zox_async/future/future.h"

#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace zox_piece_document_editor {

namespace detail {
struct QueueState {
    std::deque<Event> events;
    std::optional<zox_async::Waker> waker;
    bool closed = false;
};
} // namespace detail

class EventSender {
public:
    // A sender of no queue: every send does nothing.
    EventSender() = default;

    // False when the queue has closed (the event is dropped).
    bool send(Event event) const;
    bool closed() const { return !state_ || state_->closed; }

private:
    friend std::pair<EventSender, class EventReceiver> event_queue();
    explicit EventSender(std::shared_ptr<detail::QueueState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::QueueState> state_;
};

class EventReceiver {
public:
    EventReceiver(EventReceiver &&other) noexcept : state_(std::move(other.state_)) {}
    EventReceiver &operator=(EventReceiver &&) = delete;
    ~EventReceiver();

    // Completes with the next event, or with none once the queue has closed.
    class Next final : public zox_async::Future<std::optional<Event>> {
    public:
        explicit Next(std::shared_ptr<detail::QueueState> state) : state_(std::move(state)) {}
        zox_async::Poll<std::optional<Event>> poll(zox_async::Context &cx) override;

    private:
        std::shared_ptr<detail::QueueState> state_;
    };
    Next next() const { return Next(state_); }
    // The next event already queued, without waiting.
    std::optional<Event> try_next() const;

private:
    friend std::pair<EventSender, EventReceiver> event_queue();
    explicit EventReceiver(std::shared_ptr<detail::QueueState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::QueueState> state_;
};

std::pair<EventSender, EventReceiver> event_queue();

} // namespace zox_piece_document_editor
