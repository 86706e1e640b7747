/*
 * Queues events for the current thread's tree and delivers them in passes. enqueue_event pumps at
 * once unless the tree is borrowed, in which case it sets a pending flag. pump_events pops one
 * event at a time; route sends framework results to their services and passes the rest through
 * gesture routing to dispatch_to_node. Each pass ends with a reactive flush, and passes repeat
 * until the queue is empty after one. Handlers are collected during a tree access but run after
 * it, so they can use the tree themselves.
 */
#include "zox_core/events/event_pump.h"

#include "zox_core/gesture/gesture.h"
#include "zox_core/image/image.h"
#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/list/translate.h"
#include "zox_core/menu/menu.h"
#include "zox_core/nav/nav.h"
#include "zox_core/present/present.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"

namespace zox_core {

using zox_spec::Event;
using zox_spec::GestureKind;
using zox_spec::NodeId;

void enqueue_native_event(NodeId node, Event event) {
    std::optional<Event> kept = list::translate_native_event(node, std::move(event));
    if (kept)
        enqueue_event(node, std::move(*kept));
}

void enqueue_event(NodeId node, Event event) {
    TreeGroup &t = tls().tree;
    // The local shared_ptr keeps the observer alive even if it replaces itself during the call.
    if (std::shared_ptr<const EventObserver> observer = t.event_observer)
        (*observer)(node, event);
    t.events.emplace_back(node, std::move(event));
    if (!tls().tree.tree.is_borrowed())
        pump_events();
    else
        tls().tree.pump_pending = true;
}

std::uint64_t pump_generation() {
    return tls().tree.pump_gen;
}

void set_event_observer(std::shared_ptr<const EventObserver> observer) {
    // Released only after the slot holds the new observer, so code run by the old one's destructor
    // already finds its successor there.
    std::shared_ptr<const EventObserver> previous =
        std::exchange(tls().tree.event_observer, std::move(observer));
    previous.reset();
}

namespace {

std::optional<std::pair<NodeId, Event>> pop_event() {
    auto &queue = tls().tree.events;
    if (queue.empty())
        return std::nullopt;
    // Moved out and popped before delivery, because handlers may add to the queue and node_path
    // may erase from it.
    std::pair<NodeId, Event> front = std::move(queue.front());
    queue.pop_front();
    return front;
}

void dispatch_all(const gesture::Dispatches &pairs) {
    for (const auto &[node, event] : pairs)
        dispatch_to_node(node, event);
}

void node_path(NodeId n, Event e) {
    // The node gaining focus hears of it before the node losing it.
    if (const auto *focus = e.get_if<Event::Focus>(); focus && !focus->gained) {
        auto &queue = tls().tree.events;
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            const auto *other = it->second.get_if<Event::Focus>();
            // A gain queued for the same node is left alone, so its loss and regain keep their
            // order. With lost A and gained B queued, B's handlers run first, then A's.
            if (other && other->gained && it->first != n) {
                std::pair<NodeId, Event> gained = std::move(*it);
                // Erasing invalidates the iterator, hence the move out before it and the break
                // after.
                queue.erase(it);
                with_tree(
                    [&](TreeOps &tree) { tree.set_probe_focused(RNode::from_node_id(gained.first), true); });
                dispatch_to_node(gained.first, gained.second);
                break;
            }
        }
    }
    if (const auto *focus = e.get_if<Event::Focus>())
        with_tree([&](TreeOps &tree) { tree.set_probe_focused(RNode::from_node_id(n), focus->gained); });

    // Routing drops, records, retargets or recognises; every pair it gives is delivered in order.
    dispatch_all(gesture::route(n, e));
}

void route(NodeId n, Event e) {
    switch (e.kind()) {
    case zox_spec::EventKind::Presented: {
        const auto &p = *e.get_if<Event::Presented>();
        present::resolve_presentation(p.request, p.result);
        return;
    }
    case zox_spec::EventKind::ImageDecoded:
        image::resolve_image_decode(*e.get_if<Event::ImageDecoded>());
        return;
    case zox_spec::EventKind::ImageEncoded:
        image::resolve_image_encode(*e.get_if<Event::ImageEncoded>());
        return;
    case zox_spec::EventKind::BitmapRendered:
        image::resolve_bitmap_render(*e.get_if<Event::BitmapRendered>());
        return;
    case zox_spec::EventKind::PdfRendered:
        image::resolve_pdf_render(*e.get_if<Event::PdfRendered>());
        return;
    case zox_spec::EventKind::MenuAction: {
        std::uint64_t action = toolbar::resolve_slot(e.get_if<Event::MenuAction>()->action);
        zox_reactive::batch([&] { menu::dispatch_menu_action(action); });
        return;
    }
    case zox_spec::EventKind::Toolbar: {
        const auto &t = *e.get_if<Event::Toolbar>();
        toolbar::dispatch_toolbar_value(t.value, t.action);
        return;
    }
    case zox_spec::EventKind::Back:
        // Back for the application is a navigation step; for any other node it goes on to normal
        // delivery.
        if (n.is_application()) {
            nav::system_back();
            return;
        }
        break;
    case zox_spec::EventKind::Lifecycle:
        lifecycle::dispatch_lifecycle(e.get_if<Event::Lifecycle>()->phase);
        return;
    default:
        break;
    }
    node_path(n, std::move(e));
}

// A destructor clears the flag even when a handler throws; left set, it would make later
// pump_events calls return at once.
struct ActiveGuard {
    ~ActiveGuard() {
        if (!tls_gone())
            tls().tree.pump_active = false;
    }
};

} // namespace

void pump_events() {
    TreeGroup &t = tls().tree;
    // A handler that queues an event during a pump ends up here; the running loop picks the event
    // up.
    if (t.pump_active)
        return;
    t.pump_active = true;
    {
        // Its block closes before run_deferred, so a deferred job that queues an event can start a
        // pump of its own.
        ActiveGuard guard;
        for (;;) {
            image::flush_deferred_releases();
            ++tls().tree.pump_gen;
            nav::maybe_notify_route_change();
            while (std::optional<std::pair<NodeId, Event>> next = pop_event())
                route(next->first, std::move(next->second));
            // Effects run here and may queue more events, which is why the queue is tested only
            // afterwards. The route is checked a second time because handlers or effects may have
            // navigated.
            zox_reactive::flush_sync();
            nav::maybe_notify_route_change();
            nav::sync_system_back();
            if (tls().tree.events.empty())
                break;
        }
    }
    // Jobs deferred by the pump's own accesses run once it is done.
    run_deferred();
}

namespace {
// An empty result means the event is not retargeted as a gesture and stays with the node it was
// addressed to.
std::optional<GestureKind> gesture_kind_of(const Event &e) {
    switch (e.kind()) {
    case zox_spec::EventKind::TapAt:
        return GestureKind::Tap;
    case zox_spec::EventKind::LongPress:
        return GestureKind::LongPress;
    case zox_spec::EventKind::DoubleTap:
        return GestureKind::DoubleTap;
    case zox_spec::EventKind::Press:
        return GestureKind::Press;
    case zox_spec::EventKind::Touches:
        return GestureKind::Touches;
    case zox_spec::EventKind::Drag:
        return GestureKind::Drag;
    case zox_spec::EventKind::Pinch:
        return GestureKind::Pinch;
    case zox_spec::EventKind::Rotate:
        return GestureKind::Rotate;
    case zox_spec::EventKind::Pan:
        return GestureKind::Pan;
    case zox_spec::EventKind::Hover:
        return GestureKind::Hover;
    default:
        return std::nullopt;
    }
}
} // namespace

void dispatch_to_node(NodeId id, const Event &event) {
    RNode node = id.is_application() ? with_tree([](TreeOps &tree) { return tree.root_node(); })
                                     : RNode::from_node_id(id);
    if (std::optional<GestureKind> kind = gesture_kind_of(event)) {
        std::optional<RNode> owner =
            with_tree([&](TreeOps &tree) { return tree.gesture_target(node, *kind); });
        if (owner)
            node = *owner;
    }
    // The list is complete before the first handler runs, so a handler added during delivery does
    // not get this event.
    std::vector<EventHandler> handlers = with_tree([&](TreeOps &tree) { return tree.handlers_for(node); });
    if (event.is<Event::Key>() || event.is<Event::Focus>()) {
        // The node's own handlers stay first; those of the wrappers are appended in the order
        // wrappers_above gives.
        std::vector<RNode> wrappers = with_tree([&](TreeOps &tree) { return tree.wrappers_above(node); });
        for (RNode wrapper : wrappers) {
            std::vector<EventHandler> more =
                with_tree([&](TreeOps &tree) { return tree.handlers_for(wrapper); });
            handlers.insert(handlers.end(), more.begin(), more.end());
        }
    }
    if (handlers.empty())
        return;
    zox_reactive::batch([&] {
        for (const EventHandler &handler : handlers)
            (*handler)(event);
    });
}

void dispatch_routed(NodeId node, const Event &event) {
    dispatch_to_node(node, event);
    zox_reactive::flush_sync();
}

void invalidate_size(RNode node) {
    with_tree([&](TreeOps &tree) {
        tree.mark_needs_measure(node);
        tree.mark_layout_dirty();
    });
}

} // namespace zox_core
