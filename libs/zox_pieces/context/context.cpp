/*
 * Attaches popovers, tooltips and long-press help to nodes that are already built. A popover
 * follows a signal: when it is to show, fresh content is built in a child scope of the owner, and
 * hiding it disposes that scope. Touch help is such a popover, with a signal of its own that a
 * long press sets and a timer clears. A tooltip on a touch toolkit adds this help a frame later,
 * if nothing else claims the long press.
 */
#include "zox_pieces/context/context.h"

#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/label.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/frame/frame.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/present/task.h"
#include "zox_core/tree/tree_access.h"

#include "zox_async/coro/async.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include <memory>
#include <optional>
#include <utility>

namespace zox_pieces::context {

using namespace zox_core;
using zox_spec::Event;

namespace {

// The content node and the scope it was built in belong together: closing one without disposing
// the other would leave reactions running for content that is gone.
struct OpenPopover {
    RNode content;
    zox_reactive::Scope scope;
};

void close_open(RNode anchor, std::optional<OpenPopover> &open) {
    if (!open)
        return;
    OpenPopover was = *open;
    // Emptied before the scope is disposed, so that a cleanup leading back here finds nothing open
    // and does not close the same popover twice.
    open.reset();
    was.scope.dispose();
    with_tree([&](TreeOps &tree) { tree.close_popover(anchor, was.content); });
}

// One callback on the next frame of the current clock; disposing the current
// scope first cancels the request, so nothing of it outlives the piece.
void next_frame_in_scope(std::function<void()> run) {
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    // A scope that has already ended could not cancel the request, so none is made.
    if (!scope.is_alive())
        return;
    auto holder = std::make_shared<std::optional<frame::FrameHandle>>();
    auto once = std::make_shared<std::function<void()>>(std::move(run));
    *holder = frame::FrameClock::current().subscribe([once, holder](const frame::Frame &) {
        // Taken out before the call, so the callback cannot run twice and its captures are
        // released when this tick returns.
        std::function<void()> f = std::exchange(*once, nullptr);
        if (f)
            f();
        // Dropped after this tick, outside the running callback.
        zox_reactive::at_turn_end([holder] { holder->reset(); });
        return frame::Control::Stop;
    });
    scope.on_cleanup([holder] { holder->reset(); });
}

// Only clears the signal; the binding made by install_popover sees the change and does the
// closing.
zox_async::Async<void> hide_later(zox_reactive::Signal<bool> visible) {
    co_await present::sleep(kTouchHelpMs);
    visible.set(false);
}

} // namespace

void install_popover(RNode anchor, zox_reactive::Signal<bool> visible, ContentFn content) {
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    auto open = std::make_shared<std::optional<OpenPopover>>();
    // A popover still open when its owner goes is closed with it, so no stale
    // content stays on screen.
    owner.on_cleanup([anchor, open] {
        // The empty call only probes whether the tree can be reached at this moment; if it cannot,
        // the popover is not closed here.
        if (try_with_tree([](TreeOps &) {}))
            close_open(anchor, *open);
    });
    // Installed while already visible: the anchor is only being built, so the
    // popover opens on the next frame, once it has been laid out.
    std::optional<zox_reactive::Signal<bool>> ready;
    // Read untracked, so that installing does not subscribe the caller's reaction. A signal that
    // gives no value counts as hidden.
    if (zox_reactive::untrack(
            [&] { return visible.try_with([](const bool &v) { return v; }).value_or(false); })) {
        zox_reactive::Signal<bool> later(false);
        ready = later;
        next_frame_in_scope([later] { later.set(true); });
    }
    zox_reactive::bind(
        [visible, ready] {
            bool shown = visible.try_with([](const bool &v) { return v; }).value_or(false);
            // With the signal true at install time, this gives false until the next frame sets
            // ready, and then true, which opens the popover. If the signal is cleared before that
            // frame, nothing opens.
            return shown && (!ready || ready->get());
        },
        [anchor, visible, content = std::move(content), open, owner](const bool &shown) {
            // Runs before opening as well as on hiding, so an anchor has at most one popover from
            // this binding.
            close_open(anchor, *open);
            if (!shown)
                return;
            // The signal can outlive the anchor, and there is nothing to attach to once the node
            // is gone.
            if (!with_tree([&](TreeOps &tree) { return tree.node_exists(anchor); }))
                return;
            // A child of the scope captured at install, so that the content ends with the owner at
            // the latest, and earlier when close_open disposes it.
            zox_reactive::Scope scope = zox_reactive::Scope::create_child(owner);
            // Node and content are made inside the new scope, so that what they register there is
            // released when the popover closes.
            RNode host = scope.enter([&] {
                RNode node = with_tree([&](TreeOps &tree) {
                    return tree.create_node("zox.container", zox_spec::ContainerProps{},
                                            layout::PassThrough::shared(), {},
                                            NodeOptions{true, false, scope});
                });
                content(BuildCx(node));
                // When the popover is dismissed from outside, the signal has to follow. Clearing
                // it also runs the binding again, which disposes the content's scope.
                BuildCx(node).on(node, [visible](const Event &e) {
                    if (e.is<Event::PopoverDismissed>())
                        visible.set(false);
                });
                return node;
            });
            *open = OpenPopover{host, scope};
            bool opened = with_tree([&](TreeOps &tree) { return tree.open_popover(anchor, host); });
            // A failed open is treated as a dismissal: the handler above clears the signal, and
            // the binding then drops the record stored just before. Going through the event queue
            // avoids writing the signal from inside the binding that reads it.
            if (!opened)
                enqueue_event(host.node_id(), Event::PopoverDismissed{});
        });
}

void install_touch_help(RNode node, TextSource text) {
    zox_reactive::Signal<bool> visible(false);
    auto hide = std::make_shared<std::optional<present::TaskHandle>>();
    // The text is copied into the content function, which builds a new label each time the help
    // opens.
    install_popover(node, visible, [text](BuildCx cx) { Label(text).padding(8.0).build(cx); });
    with_tree([&](TreeOps &tree) { tree.enable_gesture(node, zox_spec::GestureKind::LongPress); });
    // Without this a pending timer could fire after the piece is gone and write to its signal.
    zox_reactive::Scope::current().on_cleanup([hide] {
        if (*hide)
            (*hide)->abort();
        hide->reset();
    });
    BuildCx(node).on(node, [text, visible, hide](const Event &e) {
        if (!e.is<Event::LongPress>())
            return;
        // Empty text opens no bubble; a timer already running is left as it is.
        if (text.initial().empty())
            return;
        // A second press during the wait starts it again. The old timer has to be aborted, or it
        // would hide the help too early.
        if (*hide)
            (*hide)->abort();
        visible.set(true);
        *hide = present::task(hide_later(visible));
    });
}

void install_tooltip(RNode node, TextSource text) {
    bool touch = with_tree([](TreeOps &tree) { return tree.needs_touch_tooltip(); });
    install_tooltip(node, std::move(text), touch);
}

void install_tooltip(RNode node, TextSource text, bool touch) {
    if (touch) {
        zox_reactive::Scope owner = zox_reactive::Scope::current();
        // Waiting a frame lets the check also see a context menu or long press added to the node
        // after this call. Help is skipped if the node or an ancestor already uses the long press.
        next_frame_in_scope([node, text, owner] {
            bool fits = with_tree([&](TreeOps &tree) {
                return tree.node_exists(node) && !tree.context_menu_of(node) &&
                       !tree.gesture_target(node, zox_spec::GestureKind::LongPress) &&
                       !tree.gesture_ancestor(node, zox_spec::GestureKind::LongPress);
            });
            // The frame callback runs outside the build, while install_touch_help ties its cleanup
            // to the current scope, so the owner is entered again first.
            if (fits)
                owner.enter([&] { install_touch_help(node, text); });
        });
    }
    // Set on touch toolkits too, and again whenever the resolved text changes.
    zox_reactive::bind(
        [text] { return text.resolve(); },
        [node](const std::string &t) { with_tree([&](TreeOps &tree) { tree.set_tooltip(node, t); }); });
}

} // namespace zox_pieces::context

namespace zox_pieces {

// The inner builder runs first because the tooltip needs its node, which is also what the wrapped
// builder returns. The text is moved on at each step, so both closures are good for one call only.
Wrap op_tooltip(TextSource text) {
    return [text = std::move(text)](Builder inner) mutable -> Builder {
        return [text = std::move(text), inner = std::move(inner)](BuildCx cx) mutable {
            RNode node = inner(cx);
            context::install_tooltip(node, std::move(text));
            return node;
        };
    };
}

// Unlike op_tooltip, this installs the help at once, without asking whether the toolkit needs it
// or whether the long press is already in use.
Wrap op_touch_help(TextSource text) {
    return [text = std::move(text)](Builder inner) mutable -> Builder {
        return [text = std::move(text), inner = std::move(inner)](BuildCx cx) mutable {
            RNode node = inner(cx);
            context::install_touch_help(node, std::move(text));
            return node;
        };
    };
}

} // namespace zox_pieces
