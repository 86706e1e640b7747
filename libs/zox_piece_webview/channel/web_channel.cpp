/*
 * Carries calls in both directions between native code and a page, over script evaluations that
 * each take at most one packet in and bring one back. Outgoing text waits in the shared State's
 * queue; signal_state starts a pull task unless one is scheduled, and pull passes the page's
 * answers to receive_packet. There a reply completes a pending slot, and a call starts a task
 * whose reply joins the queue. A view must be bound before loaded can inject the page script and
 * connect. A reset raises the generation, by which inject, pull, incoming and stream notice after
 * a wait that their connection is gone.
 */
#include "zox_piece_webview/channel/web_channel.h"
#include "zox_piece_webview/channel/block_text.h"
#include "zox_piece_webview/channel/time_limit.h"

#include "zox_core/present/task.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"
#include "zox_spec/services/resource/lookup.h"

#include <deque>
#include <map>

namespace zox_piece_webview {

using nlohmann::json;
using zox_async::Async;
using Error = ChannelError::Kind;

std::string display(const ChannelError &error) {
    switch (error.kind) {
    case Error::Disconnected:
        return "Disconnected";
    case Error::Busy:
        return "Busy";
    case Error::TooLarge:
        return "TooLarge";
    case Error::Timeout:
        return "Timeout";
    case Error::Invalid:
        return "Invalid";
    case Error::Remote:
        // Dumped as JSON, so the page's text is quoted and escaped: no route becomes Remote("no
        // route").
        return "Remote(" + json(error.remote).dump() + ")";
    }
    return "Disconnected";
}

namespace {

// Where a call waits for its answer. The first completion wins and later ones are ignored, so a
// reply and a reset may both try. The result is stored before the wake, so the woken poll finds
// it.
struct PendingSlot {
    std::optional<std::expected<json, ChannelError>> result;
    std::optional<zox_async::Waker> waker;
    void complete(std::expected<json, ChannelError> r) {
        if (result)
            return;
        result = std::move(r);
        if (waker)
            std::exchange(waker, std::nullopt)->wake();
    }
};

// To be polled to ready once only: the result is moved out, while the slot still counts as
// completed and refuses another.
class SlotFuture final : public zox_async::Future<std::expected<json, ChannelError>> {
public:
    explicit SlotFuture(std::shared_ptr<PendingSlot> slot) : slot_(std::move(slot)) {}
    zox_async::Poll<std::expected<json, ChannelError>> poll(zox_async::Context &cx) override {
        if (slot_->result)
            return zox_async::Poll<std::expected<json, ChannelError>>::ready(std::move(*slot_->result));
        slot_->waker = cx.waker();
        return zox_async::Poll<std::expected<json, ChannelError>>::pending();
    }

private:
    std::shared_ptr<PendingSlot> slot_;
};

// The inner future's value, or nothing when the time limit comes first. The
// limit is withdrawn with the future.
template <class F> class WithTimeout final : public zox_async::Future<std::optional<typename F::Output>> {
public:
    using Out = std::optional<typename F::Output>;
    WithTimeout(F inner, std::uint32_t ms) : inner_(std::move(inner)), limit_(ms) {}
    zox_async::Poll<Out> poll(zox_async::Context &cx) override {
        // The inner future goes first, so a result that is there when the limit falls due still
        // counts. The limit's time starts at the first poll that finds the inner future pending.
        auto p = inner_.poll(cx);
        if (p.is_ready())
            return zox_async::Poll<Out>::ready(Out(p.take()));
        if (limit_.poll(cx).is_ready())
            return zox_async::Poll<Out>::ready(Out());
        return zox_async::Poll<Out>::pending();
    }

private:
    F inner_;
    channel::TimeLimit limit_;
};

std::unexpected<ChannelError> fail(Error kind) {
    return std::unexpected(ChannelError{kind, {}});
}

} // namespace

std::string channel_file_url(const std::filesystem::path &path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // The closing slash keeps a sibling out when this is used as a prefix: "/srv/app" would also
    // match "/srv/application".
    if (!out.ends_with('/'))
        out += '/';
    return out;
}

struct WebChannel::State {
    // Call id and packet text. Replies and cancels carry 0, which no call has, since ids start at
    // 1.
    std::deque<std::pair<std::uint64_t, std::string>> queue;
    std::optional<std::pair<std::vector<channel::DocumentCommand>,
                            std::function<void(const channel::DocumentAction &)>>>
        menu;
    std::optional<JsHandle> view;
    std::string prefix;
    // Calls sent from here that await a reply, by our id; running below holds the page's calls by
    // the page's id. The two number ranges are independent.
    std::map<std::uint64_t, std::shared_ptr<PendingSlot>> pending;
    std::map<std::uint64_t, zox_core::present::TaskHandle> running;
    std::uint64_t generation = 0;
    // Numbers calls and streams alike. A reset leaves it as it is, so a late reply cannot match a
    // call of the next connection.
    std::uint64_t next_id = 0;
    RequestHandler request;
    BytesHandler bytes;
    std::function<void(WebChannel)> ready;
    std::function<void(std::uint64_t)> disconnect;
    std::map<std::string, std::uint32_t, std::less<>> limits;
    // wake_scheduled says that a pull task is on its way or at work; output_pending asks it for
    // one more turn even if the queue is empty.
    bool enabled = false, connected = false, wake_scheduled = false, output_pending = false;
};

namespace {

using State = WebChannel::State;

void reset_state(const std::shared_ptr<State> &s);
void signal_state(const std::shared_ptr<State> &s);
bool receive_packet(const std::shared_ptr<State> &s, const channel::Packet &packet, std::uint64_t generation);

// The arguments are taken by value because they must live in the coroutine's frame across the
// wait.
Async<std::expected<std::string, ChannelError>> exchange(std::shared_ptr<State> s, std::string script,
                                                         std::optional<std::string> argument) {
    if (!s->view)
        co_return fail(Error::Disconnected);
    auto result = co_await WithTimeout(
        s->view->eval_raw(channel::guarded(s->prefix, script), std::move(argument)), channel::kCallTimeoutMs);
    // Two layers: an empty outer result is the time limit, a failed inner one is the evaluation
    // itself.
    if (!result)
        co_return fail(Error::Timeout);
    if (!*result)
        co_return fail(Error::Disconnected);
    co_return std::move(**result);
}

Async<void> inject(std::shared_ptr<State> s, std::uint64_t generation, std::string menu, WebChannel channel) {
    std::string text = channel::injection_text(generation, menu);
    auto result = co_await exchange(s, std::move(text), std::optional<std::string>());
    // The page must answer with the text true. If a reset came during the wait, this answer
    // belongs to an earlier load and must not connect the new one.
    if (!result || *result != "true" || s->generation != generation)
        co_return;
    // Set before the ready handler runs, so that calls it sends at once are not refused as
    // disconnected.
    s->connected = true;
    if (s->view)
        s->view->channel_generation.set(generation);
    if (auto ready = s->ready)
        ready(channel);
    // Starts a pull even with nothing queued, which asks the page for what it has. If the ready
    // handler has already sent something, that pull serves.
    signal_state(s);
}

Async<void> pull(std::shared_ptr<State> s, std::uint64_t generation) {
    for (;;) {
        // The flags are left alone here: the reset has cleared them, and a newer pull may have set
        // them again.
        if (s->generation != generation)
            co_return;
        // No wait lies between this test and clearing the flag, so a signal comes either before,
        // and is seen, or after, and starts a new pull.
        if (!s->output_pending && s->queue.empty()) {
            s->wake_scheduled = false;
            co_return;
        }
        // Cleared before the exchange, so that a signal arriving during it brings another turn.
        s->output_pending = false;
        std::optional<std::string> packet;
        // The packet leaves the queue before it is sent; PendingGuard tells sent from unsent by
        // this.
        if (!s->queue.empty()) {
            packet = std::move(s->queue.front().second);
            s->queue.pop_front();
        }
        // Locals, not temporaries, as the arguments: with g++ 12 a temporary built
        // in this co_await was freed twice.
        std::string text = channel::pull_text(generation);
        std::optional<std::string> argument = std::move(packet).value_or("");
        auto result = co_await exchange(s, std::move(text), std::move(argument));
        if (s->generation != generation || !s->connected)
            co_return;
        // The page's answer is outside input: anything but one well-formed packet ends the connection.
        std::optional<channel::Packet> answer;
        // An exchange that failed or timed out leaves the answer empty and so ends the connection
        // as well.
        if (result && result->size() <= channel::kPacketLimit)
            answer = channel::parse_packet(*result);
        if (!answer || !receive_packet(s, *answer, generation)) {
            reset_state(s);
            co_return;
        }
    }
}

// The two "$" methods are answered here in full and do not reach the request handler. The error
// texts returned become the error of the reply.
Async<RequestResult> dispatch(std::shared_ptr<State> s, channel::CallPacket call) {
    if (call.method == "$bytes") {
        // A copy, so that replacing the handler during the wait does not destroy the function in
        // use.
        BytesHandler handler = s->bytes;
        if (!handler)
            co_return std::unexpected(std::string("Unhandled"));
        auto chunk = channel::parse_block(call.value);
        if (!chunk)
            co_return std::unexpected(std::string("Invalid"));
        auto future = handler(std::move(*chunk));
        auto done = co_await *future;
        if (!done)
            co_return std::unexpected(done.error());
        co_return json(nullptr);
    }
    if (call.method == "$menu") {
        const auto action = channel::parse_action(call.value);
        // The action must fit a command of the menu as it stands now; an id the menu lacks is
        // refused before the handler sees it.
        if (!action || !s->menu || !channel::choose_command(s->menu->first, *action))
            co_return std::unexpected(std::string("Invalid"));
        auto handler = s->menu->second;
        if (handler)
            handler(*action);
        co_return json(nullptr);
    }
    RequestHandler handler = s->request;
    if (!handler)
        co_return std::unexpected(std::string("Unhandled"));
    auto future = handler(call.method, call.value);
    co_return co_await *future;
}

Async<void> incoming(std::shared_ptr<State> s, std::uint64_t generation, channel::CallPacket call) {
    co_await zox_core::present::sleep(0);
    std::uint32_t limit = channel::kCallTimeoutMs;
    if (auto it = s->limits.find(call.method); it != s->limits.end())
        limit = it->second;
    // Read now, because the call is moved away in the next step.
    const std::uint64_t id = call.id;
    auto result = co_await WithTimeout(dispatch(s, std::move(call)), limit);
    std::optional<std::string> error;
    json value;
    if (!result)
        error = "Timeout";
    else if (!*result)
        error = result->error();
    else
        value = std::move(**result);
    // After a reset the same id may stand for a call of the new connection, so the running table
    // must not be touched.
    if (s->generation != generation || !s->connected)
        co_return;
    // Removed before any reset below, which would otherwise abort the very task it runs in.
    s->running.erase(id);
    std::string text = channel::reply_text(id, error, value);
    // Replies may fill the queue up to 48, while request stops adding calls at 16, which leaves
    // replies and cancels room. With no room left the reply cannot be delivered, so the connection
    // ends.
    if (s->queue.size() < channel::kQueueLimit) {
        s->queue.emplace_back(0, std::move(text));
        signal_state(s);
    } else {
        reset_state(s);
    }
}

Async<void> deferred_reset(std::shared_ptr<State> s, std::uint64_t generation) {
    // If another reset came first, the connection this was meant for is already gone.
    if (s->generation == generation)
        reset_state(s);
    co_return;
}

// Leaving a call any way withdraws it: an unsent packet is dropped, a sent one cancelled.
struct PendingGuard {
    std::shared_ptr<State> s;
    std::uint64_t id = 0;
    PendingGuard(std::shared_ptr<State> state, std::uint64_t i) : s(std::move(state)), id(i) {}
    PendingGuard(const PendingGuard &) = delete;
    ~PendingGuard() {
        auto it = s->pending.find(id);
        // A reply or a reset has already taken the entry, so there is nothing to withdraw.
        if (it == s->pending.end())
            return;
        s->pending.erase(it);
        // Still queued means the page has not seen the call, so no cancel is needed.
        for (auto q = s->queue.begin(); q != s->queue.end(); ++q)
            if (q->first == id) {
                s->queue.erase(q);
                return;
            }
        if (s->queue.size() >= channel::kQueueLimit) {
            // Reset runs the disconnect handler: not from a destructor.
            zox_core::present::task(deferred_reset(s, s->generation));
            return;
        }
        s->queue.emplace_back(0, channel::encode_cancel(id));
        signal_state(s);
    }
};

// The call's text is written once its id is known.
using CallText = std::function<std::string(std::uint64_t id)>;

Async<std::expected<json, ChannelError>> request(std::shared_ptr<State> s, CallText write, std::uint32_t ms) {
    if (!s->connected)
        co_return fail(Error::Disconnected);
    // Both tables are limited: 16 unanswered calls, or 16 packets of any sort still unsent, make
    // the channel busy.
    if (s->pending.size() >= channel::kCapacity || s->queue.size() >= channel::kCapacity)
        co_return fail(Error::Busy);
    const std::uint64_t id = ++s->next_id;
    // The id is used up even when the text proves too large; a gap in the numbers does no harm.
    std::string text = write(id);
    if (text.size() > channel::kPacketLimit)
        co_return fail(Error::TooLarge);
    auto slot = std::make_shared<PendingSlot>();
    s->queue.emplace_back(id, std::move(text));
    s->pending[id] = slot;
    // From here each way out, including the caller dropping the coroutine during the wait, runs
    // the guard. It must follow the pending entry that it removes.
    PendingGuard guard(s, id);
    signal_state(s);
    // A reset completes the slot with Disconnected, so this wait does not last until the time
    // limit.
    auto result = co_await WithTimeout(SlotFuture(slot), ms);
    if (!result)
        co_return fail(Error::Timeout);
    co_return std::move(*result);
}

Async<std::expected<void, ChannelError>> stream(std::shared_ptr<State> s, std::string method,
                                                std::string bytes) {
    const std::uint64_t generation = s->generation;
    if (!s->connected)
        co_return fail(Error::Disconnected);
    const std::uint64_t id = ++s->next_id;
    std::uint64_t offset = 0;
    // 60000 bytes go as 24576, 24576 and 10848 at offsets 0, 24576 and 49152, then an empty end
    // block at 60000. Empty input sends the end block alone.
    for (std::size_t at = 0; at < bytes.size(); at += channel::kBlockSize) {
        // The channel may have reconnected meanwhile, which request would accept; the rest of a
        // stream must not go to a new connection.
        if (s->generation != generation || !s->connected)
            co_return fail(Error::Disconnected);
        // A full block makes 32768 characters of base64, which leaves ample room under the packet
        // limit of 65536.
        const std::string_view block = std::string_view(bytes).substr(at, channel::kBlockSize);
        // Each block waits for its reply before the next is sent, which keeps them in order. The
        // lambda may refer to locals because this frame lives until the request is done.
        auto r = co_await request(
            s,
            [&](std::uint64_t call) {
                return channel::block_call_text(call, method, id, offset, block, false);
            },
            channel::kCallTimeoutMs);
        if (!r)
            co_return std::unexpected(r.error());
        offset += block.size();
    }
    if (s->generation != generation || !s->connected)
        co_return fail(Error::Disconnected);
    auto r = co_await request(
        s, [&](std::uint64_t call) { return channel::block_call_text(call, method, id, offset, "", true); },
        channel::kCallTimeoutMs);
    if (!r)
        co_return std::unexpected(r.error());
    co_return std::expected<void, ChannelError>();
}

void reset_state(const std::shared_ptr<State> &s) {
    const std::uint64_t old = s->generation;
    // Taken only when connected, so resetting an idle channel calls no handler.
    std::function<void(std::uint64_t)> disconnect = s->connected ? s->disconnect : nullptr;
    s->connected = s->wake_scheduled = s->output_pending = false;
    s->queue.clear();
    ++s->generation;
    // Both tables are emptied before anything outside is called. Code that comes back in from a
    // wake, an abort or the handler then finds a finished reset, and a PendingGuard finds no entry
    // and sends no cancel.
    auto pending = std::exchange(s->pending, {});
    auto running = std::exchange(s->running, {});
    if (s->view) {
        // Untracked, so that a reset inside a reactive computation does not make it depend on this
        // signal.
        const auto shown = zox_reactive::untrack([&] {
            return s->view->channel_generation.try_with(
                [](const std::optional<std::uint64_t> &g) { return g; });
        });
        // Cleared only if it still shows the generation being ended.
        if (shown && *shown == old)
            s->view->channel_generation.set(std::nullopt);
    }
    for (auto &[id, slot] : pending)
        slot->complete(fail(Error::Disconnected));
    for (auto &[id, task] : running)
        task.abort();
    // Last, when the state is already that of a closed channel.
    if (disconnect)
        disconnect(old);
}

void signal_state(const std::shared_ptr<State> &s) {
    if (!s->connected)
        return;
    // Set before the test below, so that a pull already at work goes round once more instead of
    // missing this signal.
    s->output_pending = true;
    if (s->wake_scheduled)
        return;
    s->wake_scheduled = true;
    zox_core::present::task(pull(s, s->generation));
}

bool receive_packet(const std::shared_ptr<State> &s, const channel::Packet &packet,
                    std::uint64_t generation) {
    // A visitor returning false means a breach that ends the connection; packets that merely come
    // late return true.
    struct V {
        const std::shared_ptr<State> &s;
        std::uint64_t generation;
        bool operator()(const channel::EmptyPacket &) const { return true; }
        bool operator()(const channel::CancelPacket &c) const {
            // A cancel for an unknown id is no breach: the call may have finished while the cancel
            // was on its way.
            if (auto it = s->running.find(c.id); it != s->running.end()) {
                auto task = it->second;
                s->running.erase(it);
                task.abort();
            }
            return true;
        }
        bool operator()(const channel::ReplyPacket &r) const {
            auto it = s->pending.find(r.id);
            // A late reply to a call that timed out or was dropped here is ignored.
            if (it == s->pending.end())
                return true;
            auto slot = it->second;
            // Erased before completion, so the call's guard finds no entry and sends no cancel for
            // an answered call.
            s->pending.erase(it);
            if (r.error)
                slot->complete(std::unexpected(ChannelError{Error::Remote, *r.error}));
            else
                slot->complete(r.value);
            return true;
        }
        bool operator()(const channel::CallPacket &c) const {
            // A seventeenth call at once, or an id still running, is refused; a second entry under
            // one id would lose the first task's handle.
            if (s->running.size() >= channel::kCapacity || s->running.contains(c.id))
                return false;
            auto task = zox_core::present::task(incoming(s, generation, c));
            // A task that has already finished is not recorded, as nothing would then remove its
            // entry.
            if (!task.is_finished())
                s->running[c.id] = task;
            return true;
        }
    };
    const bool ok = std::visit(V{s, generation}, packet);
    if (!ok)
        reset_state(s);
    return ok;
}

} // namespace

// Copies of a channel share this State, which is why const methods can change it and tasks can
// outlive the object.
WebChannel::WebChannel() : s_(std::make_shared<State>()) {}

void WebChannel::on_request(RequestHandler handler) const {
    s_->request = std::move(handler);
}
void WebChannel::set_request_limit(std::string method, std::uint32_t ms) const {
    s_->limits[std::move(method)] = ms;
}
void WebChannel::on_bytes(BytesHandler handler) const {
    s_->bytes = std::move(handler);
}
void WebChannel::on_ready(std::function<void(WebChannel)> handler) const {
    s_->ready = std::move(handler);
}
void WebChannel::on_disconnect(std::function<void(std::uint64_t)> handler) const {
    s_->disconnect = std::move(handler);
}
void WebChannel::set_menu(std::vector<channel::DocumentCommand> commands,
                          std::function<void(const channel::DocumentAction &)> handler) const {
    // Checked against actions at once, but a page already loaded keeps the menu it was injected
    // with until the next loaded.
    s_->menu.emplace(std::move(commands), std::move(handler));
}

Async<std::expected<json, ChannelError>> WebChannel::send(std::string method, json value) const {
    return request_timeout(std::move(method), std::move(value), channel::kCallTimeoutMs);
}
Async<std::expected<json, ChannelError>> WebChannel::request_timeout(std::string method, json value,
                                                                     std::uint32_t ms) const {
    return request(
        s_,
        [method = std::move(method), value = std::move(value)](std::uint64_t id) {
            return channel::encode_call(id, method, value);
        },
        ms);
}
Async<std::expected<void, ChannelError>> WebChannel::send_bytes(std::string method, std::string bytes) const {
    return stream(s_, std::move(method), std::move(bytes));
}

std::optional<std::uint64_t> WebChannel::generation() const {
    return s_->connected ? std::optional(s_->generation) : std::nullopt;
}
bool WebChannel::has_menu() const {
    return s_->menu && !s_->menu->first.empty();
}

bool WebChannel::bind(const JsHandle &view, std::string_view asset_dir, bool skip, bool enabled) const {
    if (asset_dir.empty() || skip)
        return false;
    const auto dir = zox_spec::resource::resolve_asset_dir(asset_dir);
    if (!dir)
        return false;
    return bind_prefix(view, channel_file_url(*dir), enabled);
}

bool WebChannel::bind_prefix(const JsHandle &view, std::string prefix, bool enabled) const {
    // One view at a time, until the cleanup below releases it. An empty prefix is refused because
    // the guard would then let every address pass.
    if (s_->view || prefix.empty())
        return false;
    if (!prefix.ends_with('/'))
        prefix += '/';
    s_->view = view;
    s_->prefix = std::move(prefix);
    s_->enabled = enabled;
    if (!enabled)
        reset();
    zox_reactive::Scope::current().on_cleanup([s = s_] {
        // The view goes first, so the reset no longer writes to its generation signal. The
        // captured pointer keeps the State alive until the scope ends.
        s->view.reset();
        s->prefix.clear();
        reset_state(s);
    });
    return true;
}

// Disabling ends the connection at once; enabling takes effect with the next loaded.
void WebChannel::set_enabled(bool enabled) const {
    s_->enabled = enabled;
    if (!enabled)
        reset();
}

void WebChannel::loaded() const {
    // Raises the generation before the new task reads it, so an injection still waiting from an
    // earlier load drops out.
    reset();
    if (!s_->enabled)
        return;
    const std::string menu = s_->menu ? channel::menu_json(s_->menu->first) : std::string("[]");
    zox_core::present::task(inject(s_, s_->generation, menu, *this));
}

void WebChannel::signal() const {
    signal_state(s_);
}
void WebChannel::reset() const {
    reset_state(s_);
}
// False means the packet was refused and the channel has already been reset.
bool WebChannel::receive(const channel::Packet &packet, std::uint64_t generation) const {
    return receive_packet(s_, packet, generation);
}

} // namespace zox_piece_webview
